#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rolldamp/io/text_sink.h"
#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/number_text.h"

namespace rolldamp::io {

// The sweep's CSV: one header row, then one row per case with the entered particulars,
// the derived values, the five coefficients, the dimensional damping, optionally the
// ratio to critical damping, and the case's warnings (rolldamp::caseWarnings).
// Numbers are written in their shortest round-trip form (rolldamp::writeShortest), so parsing a
// field gives back the very double the program computed.

using rolldamp::DimensionalSettings;
using rolldamp::kResultColumns;
using rolldamp::ResultValues;

// withSpeed: the run takes a ship's speed, and columns follow the warnings (after every
// column of a run at rest, so that a reader by position keeps working): speed [m/s], froude
// and the result columns shown only at speed (ResultShown::AtSpeed: BLHAT, the hull lift).
std::string csvHeader(const DimensionalSettings& settings, bool withSpeed = false);

// Writes the rows after the header, to an output file or to a string in memory alike.
class CsvRowWriter {
public:
    CsvRowWriter(TextSink& out, const DimensionalSettings& settings, bool withSpeed = false)
        : out_(out), settings_(settings), withSpeed_(withSpeed) {}
    // derived and damping are those of the particulars; froude is the Froude number written
    // beside the particulars' speed (read only withSpeed).
    void writeRow(const rolldamp::Particulars& particulars, const rolldamp::Derived& derived,
                  const rolldamp::DampingComponents& damping, double froude = 0.0);

private:
    // The formatted text of the last value written in one column. In a sweep most
    // columns repeat from one row to the next; they are copied, not formatted again.
    struct CachedNumber {
        std::uint64_t bits = 0;
        bool valid = false;
        unsigned char length = 0;
        char text[rolldamp::kShortestTextCapacity];
    };
    static constexpr std::size_t kNumberColumns =
        rolldamp::kParticularCount + kResultColumns.size() + 2;  // speed and froude too
    char* number(char* at, std::size_t column, double value);

    TextSink& out_;
    DimensionalSettings settings_;
    bool withSpeed_;
    std::array<CachedNumber, kNumberColumns> cache_{};
};

}  // namespace rolldamp::io
