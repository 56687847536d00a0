// Fuzzes the roll decay record reader and the analysis behind it with arbitrary files: the
// first byte chooses the chunk size the text is fed in (a record arrives in reads of any
// size, and a line, a CR LF pair or a quoted field may be split anywhere) and whether the
// columns are chosen by number and the roll is in radians. A file is either refused with an
// InputError naming the file, or gives a record of finite samples at strictly increasing
// times, which the analysis then takes: refused by a reason, or analysed record by record.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "rolldamp/io/decay_file.h"
#include "rolldamp/io/input_error.h"
#include "rolldamp/decay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t chunk = 1 + (options & 0x3F);

    rolldamp::io::DecayColumnChoice choice;
    if (options & 0x40) choice.time = "1", choice.roll = "2";
    choice.radians = (options & 0x80) != 0;
    rolldamp::io::DecayFileParser parser("record.csv", choice);
    rolldamp::DecayRecord record;
    try {
        for (std::size_t at = 0; at < text.size(); at += chunk) parser.feed(text.substr(at, chunk));
        record = parser.finish();
    } catch (const rolldamp::io::InputError& refused) {
        FUZZ_CHECK(std::string_view(refused.what()).starts_with("record.csv"),
                   "a refusal names the file");
        return 0;
    }
    FUZZ_CHECK(record.time.size() == record.rollDeg.size(), "as many times as rolls");
    for (std::size_t i = 0; i < record.time.size(); ++i) {
        FUZZ_CHECK(std::isfinite(record.time[i]) && std::isfinite(record.rollDeg[i]),
                   "every sample read is finite");
        FUZZ_CHECK(i == 0 || record.time[i] > record.time[i - 1], "times increase");
    }
    // Records of many samples cost the analysis time, not coverage: analyse short ones.
    if (record.time.size() <= 4096) {
        rolldamp::DecayInput input;
        input.records.push_back(record);
        const rolldamp::DecayResult result = rolldamp::analyzeRollDecay(input);
        FUZZ_CHECK(result.refusal || !result.records.empty(), "refused, or analysed by record");
    }
    return 0;
}
