#include "dialogue/echo.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "textio/call_stack.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"

namespace {

constexpr std::string_view kEchoHeading = "----- PRINCIPAL PARTICULARS -----";
constexpr int kValueFieldWidth = 6;
constexpr int kLineIndent = 7;
constexpr std::string_view kBeforeValue = ":    ";

// One value line: the label, its blanks and its unit fill bytes 8 to 19, so that every
// colon stands in column 20 on a code page 932 console, where phi is two columns wide.
struct EchoRow {
    std::string_view label;
    int blanksAfterLabel;
    std::string_view unit;
    double rolldamp::Particulars::*value;
};

constexpr EchoRow kEchoRows[] = {
    {"Lpp", 6, "[m]", &rolldamp::Particulars::Lpp},
    {"L/B", 9, "", &rolldamp::Particulars::LppOverB},
    {"B/d", 9, "", &rolldamp::Particulars::BOverD},
    {"Cb", 10, "", &rolldamp::Particulars::Cb},
    {"Cm", 10, "", &rolldamp::Particulars::Cm},
    {"OG/d", 8, "", &rolldamp::Particulars::OGOverD},
    {"\x83\xD3", 4, "[deg.]", &rolldamp::Particulars::phiDeg},
    {"Tw", 4, "[sec.]", &rolldamp::Particulars::Tw},
};

// Shown only when the bilge keel component is calculated.
constexpr EchoRow kBilgeKeelRows[] = {
    {"lBK/Lpp", 5, "", &rolldamp::Particulars::lBKOverLpp},
    {"bBK/B", 7, "", &rolldamp::Particulars::bBKOverB},
};

std::string rightJustified(std::string_view text) {
    std::string field(kValueFieldWidth - text.size(), ' ');
    field += text;
    return field;
}

void writeEchoRow(const EchoRow& row, const rolldamp::Particulars& particulars) {
    std::string line(kLineIndent, ' ');
    line += row.label;
    line.append(static_cast<std::size_t>(row.blanksAfterLabel), ' ');
    line += row.unit;
    line += kBeforeValue;
    line += echoValueField(particulars.*row.value);
    // Fixed-layout lines bypass value-list output; each is still a single write.
    writeRecord(consoleOutput(), line);
}

}  // namespace

std::string echoValueField(double value) {
    if (std::isnan(value)) return rightJustified("NaN");
    if (std::isinf(value)) return rightJustified(value < 0 ? "-Inf" : "Inf");

    // to_chars rounds the exact binary value, ties to even, so 2.675 (just below in
    // binary) gives 2.67 and 0.125 gives 0.12. Every finite double fits: at most 309
    // integer digits, a sign, the point and two decimals.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
    // A value that rounds to zero shows no sign, negative zero included.
    if (digits == "-0.00") digits.remove_prefix(1);
    if (digits.size() > kValueFieldWidth) return std::string(kValueFieldWidth, '*');
    return rightJustified(digits);
}

void echoParticulars(const rolldamp::Particulars& particulars) {
    RoutineScope scope("echoParticulars");
    writeList(consoleOutput(), {kEchoHeading});
    for (const EchoRow& row : kEchoRows) writeEchoRow(row, particulars);
    if (particulars.hasBilgeKeels) {
        for (const EchoRow& row : kBilgeKeelRows) writeEchoRow(row, particulars);
    }
}
