// Fuzzes the cases-file reader: arbitrary bytes as a cases file with the sweep's columns
// and the fitting tool's (a required and an optional column more), and one column known
// only to be refused. Reading either ends (every row read) or stops at an InputError;
// nothing else may be thrown.
//
// A row read must hold a finite number in every filled field and in every required
// column, and a row the bilge keel rule passes fills both or neither of the pair; lines
// only increase. A message is
// one line that names the input and its line, with no raw control byte and bounded in
// length whatever the input (offending text is quoted to 60 characters, escaped).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/cases_reader.h"

using rolldamp::io::CasesColumn;
using rolldamp::io::CasesReader;
using rolldamp::io::InputError;

namespace {

// The sweep's columns, then the two the fitting tool adds, then one known only to be refused.
constexpr auto kColumns = [] {
    std::array<CasesColumn, rolldamp::io::kParticularColumns.size() + 3> columns{};
    std::copy(rolldamp::io::kParticularColumns.begin(), rolldamp::io::kParticularColumns.end(),
              columns.begin());
    columns[columns.size() - 3] = rolldamp::io::casesColumn(rolldamp::Input::MetacentricHeight);
    columns[columns.size() - 2] = rolldamp::io::casesColumn(rolldamp::Input::NaturalPeriod);
    columns[columns.size() - 1] = {"breadth", false, {},
                                   "the breadth follows from the length and its ratio; leave the "
                                   "column out"};
    return columns;
}();
constexpr std::size_t kBilgeKeelLength = rolldamp::indexOf(rolldamp::Input::BilgeKeelLength);
constexpr std::size_t kBilgeKeelBreadth = rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth);
constexpr std::size_t kRefused = kColumns.size() - 1;

void checkMessage(const std::string& message) {
    FUZZ_CHECK(message.starts_with("cases.csv:"), "a message names the input");
    // The longest: a quoted field of 60 characters, each escaped to 4 bytes, and the
    // list of known columns.
    FUZZ_CHECK(message.size() < 600, "a message is short");
    for (const char c : message)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CasesReader reader(text, "cases.csv", kColumns);
        rolldamp::io::checkBilgeKeelColumns(reader, kBilgeKeelLength, kBilgeKeelBreadth);
        std::size_t previousLine = 0;
        while (reader.next()) {
            FUZZ_CHECK(reader.line() > previousLine, "lines increase");
            previousLine = reader.line();
            for (std::size_t i = 0; i < std::size(kColumns); ++i) {
                if (kColumns[i].required)
                    FUZZ_CHECK(reader.isFilled(i), "a required field is filled");
                if (reader.isFilled(i))
                    FUZZ_CHECK(std::isfinite(reader.value(i)), "a value is finite");
                else
                    FUZZ_CHECK(reader.value(i) == 0.0, "an empty field reads 0");
            }
            const bool bilgeKeels =
                rolldamp::io::bilgeKeelsOfRow(reader, kBilgeKeelLength, kBilgeKeelBreadth);
            FUZZ_CHECK(reader.isFilled(kBilgeKeelLength) == bilgeKeels &&
                           reader.isFilled(kBilgeKeelBreadth) == bilgeKeels,
                       "a row the pair's rule passes fills both or neither");
            FUZZ_CHECK(!reader.hasColumn(kRefused), "no row is read with a refused column");
        }
    } catch (const InputError& error) {
        checkMessage(error.what());
    }
    return 0;
}
