// Property test of the 24-byte number field: formatListReal must give, byte for byte,
// what the C library's printf gives for the same double, over millions of doubles from
// the whole exponent range and the neighbourhoods where the layout changes.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "fuzz/number_field_reference.h"
#include "textio/list_output.h"

namespace {

// Compares many doubles and reports the first few that disagree (with their bits, so a
// failure can be turned into a table case), then how many disagreed in all.
class FieldComparison {
public:
    void check(double x) {
        const std::string field = formatListReal(x);
        const std::string expected = reference::listRealField(x);
        if (field == expected) return;
        if (++mismatches_ <= kReported) {
            ADD_FAILURE() << "x = " << hexBits(x) << " (" << describe(x) << ")\n"
                          << "  formatListReal: '" << field << "'\n"
                          << "  printf:         '" << expected << "'";
        }
    }
    ~FieldComparison() {
        EXPECT_EQ(mismatches_, 0u) << "doubles whose field differs from printf's";
    }

private:
    static constexpr unsigned kReported = 10;
    static std::string hexBits(double x) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%016llx",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
        return text;
    }
    static std::string describe(double x) {
        char text[48];
        std::snprintf(text, sizeof text, "%.17g", x);
        return text;
    }
    unsigned mismatches_ = 0;
};

// The n doubles on each side of x, x included, by stepping one unit in the last place.
void checkNeighbourhood(FieldComparison& comparison, double x, int n) {
    double below = x, above = x;
    comparison.check(x);
    comparison.check(-x);
    for (int i = 0; i < n; ++i) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        for (double y : {below, above, -below, -above}) comparison.check(y);
    }
}

constexpr int kSeed = 20261211;

TEST(NumberFieldProperty, MatchesPrintfForRandomBitPatterns) {
    // Uniform over all 64-bit patterns: every exponent equally often, subnormals, both
    // zeros' neighbours, infinities and NaNs with any payload included.
    std::mt19937_64 bits(kSeed);
    FieldComparison comparison;
    for (int i = 0; i < 2'000'000; ++i) comparison.check(std::bit_cast<double>(bits()));
}

TEST(NumberFieldProperty, MatchesPrintfAcrossFixedNotationAndItsEdges) {
    // Log-uniform between 1e-3 and 1e17: the fixed range 0.1 to 1e15, where the point
    // moves through the digits, with two decades of exponent notation on each side.
    std::mt19937_64 bits(kSeed + 1);
    std::uniform_real_distribution<double> decimalExponent(-3.0, 17.0);
    FieldComparison comparison;
    for (int i = 0; i < 1'000'000; ++i) {
        const double x = std::pow(10.0, decimalExponent(bits));
        comparison.check((bits() & 1) ? x : -x);
    }
}

TEST(NumberFieldProperty, MatchesPrintfNextToEveryPowerOfTen) {
    // Where the number of integer digits, the exponent or the notation changes.
    FieldComparison comparison;
    for (int k = -323; k <= 308; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", k);
        checkNeighbourhood(comparison, std::strtod(text, nullptr), 64);
    }
}

TEST(NumberFieldProperty, MatchesPrintfAroundTheNotationBoundaries) {
    // 0.1 and 1e15 decide between fixed and exponent notation on the value rounded to
    // 15 digits: 0.09999999999999999 is fixed, 999999999999999.5 is not.
    FieldComparison comparison;
    checkNeighbourhood(comparison, 0.1, 200'000);
    checkNeighbourhood(comparison, 1e15, 200'000);
    checkNeighbourhood(comparison, 0.09999999999999999, 1'000);
    checkNeighbourhood(comparison, 999999999999999.5, 1'000);
}

TEST(NumberFieldProperty, MatchesPrintfForSubnormals) {
    std::mt19937_64 bits(kSeed + 2);
    FieldComparison comparison;
    checkNeighbourhood(comparison, std::numeric_limits<double>::denorm_min(), 1'000);
    checkNeighbourhood(comparison, DBL_MIN, 1'000);  // the last subnormals and first normals
    constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << 52) - 1;
    for (int i = 0; i < 200'000; ++i) {
        comparison.check(
            std::bit_cast<double>(bits() & (kMantissaMask | (std::uint64_t{1} << 63))));
    }
}

TEST(NumberFieldProperty, RoundsHalfwayCasesToEven) {
    // Doubles exactly halfway between two results: m + 0.5 with 15 integer digits
    // (fixed notation, tie at the 15th digit); odd/2 between 1e15 and 4.5e15 and odd/2^20
    // near 1e-4 (exponent notation, 17 significant digits, tie at the 16th).
    std::mt19937_64 bits(kSeed + 3);
    std::uniform_int_distribution<std::int64_t> fifteenDigits(100'000'000'000'000,
                                                              999'999'999'999'999);
    std::uniform_int_distribution<std::int64_t> belowTwoToThe53(2'000'000'000'000'000,
                                                                9'000'000'000'000'000);
    FieldComparison comparison;
    for (int i = 0; i < 100'000; ++i) {
        comparison.check(static_cast<double>(fifteenDigits(bits)) + 0.5);
        comparison.check(static_cast<double>(belowTwoToThe53(bits) | 1) / 2.0);
    }
    for (int odd = 107; odd <= 1047; odd += 2) comparison.check(odd / 1048576.0);
}

}  // namespace
