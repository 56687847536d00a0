#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/text_sink.h"
#include "rolldamp/damping.h"

namespace rolldamp::io {

// The sweep's CSV: one header row, then one row per case with the entered particulars,
// the derived values, the five coefficients, the dimensional damping, optionally the
// ratio to critical damping, and the list of values outside the method's ranges.
// Numbers are written in their shortest round-trip form (std::to_chars), so parsing a
// field gives back the very double the program computed.

struct DimensionalSettings {
    double waterDensity = rolldamp::kSeaWaterDensity;  // rho [kg/m^3]
    std::optional<double> metacentricHeight;           // GM [m]; adds the zeta column when set
};

// The columns computed for each row, zeta last (only with a metacentric height).
inline constexpr std::array<std::string_view, 11> kResultColumns{
    "breadth", "draft",  "omega",  "omegaHat", "BFHAT", "BWHAT",
    "BEHAT",   "BBKHAT", "B44HAT", "B44",      "zeta"};
using ResultValues = std::array<double, kResultColumns.size()>;

// The values of kResultColumns for one row; zeta is NaN without a metacentric height.
ResultValues resultValues(const rolldamp::Particulars& particulars,
                          const rolldamp::Derived& derived,
                          const rolldamp::DampingComponents& damping,
                          const DimensionalSettings& settings);

std::string csvHeader(const DimensionalSettings& settings);

// Writes the rows after the header, to an output file or to a string in memory alike.
class CsvRowWriter {
public:
    CsvRowWriter(TextSink& out, const DimensionalSettings& settings)
        : out_(out), settings_(settings) {}
    // derived and damping are those of the particulars.
    void writeRow(const rolldamp::Particulars& particulars, const rolldamp::Derived& derived,
                  const rolldamp::DampingComponents& damping);

private:
    // The formatted text of the last value written in one column. In a sweep most
    // columns repeat from one row to the next; they are copied, not formatted again.
    struct CachedNumber {
        std::uint64_t bits = 0;
        bool valid = false;
        unsigned char length = 0;
        char text[32];
    };
    static constexpr std::size_t kNumberColumns = 21;
    char* number(char* at, std::size_t column, double value);

    TextSink& out_;
    DimensionalSettings settings_;
    std::array<CachedNumber, kNumberColumns> cache_{};
};

}  // namespace rolldamp::io
