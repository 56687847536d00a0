// The page writes numbers with rolldamp_web::shortestDouble, because the WebAssembly
// toolchain's C++ library has no floating-point std::to_chars. Built natively, it must
// write exactly what the native programs write: the expected strings are libstdc++'s
// std::to_chars, an independent implementation (Ryu).

#include "web/shortest_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string shortest(double value) {
    char text[64];
    const auto result = rolldamp_web::shortestDouble(text, text + sizeof text, value);
    EXPECT_EQ(result.ec, std::errc{});
    return std::string(text, result.ptr);
}

std::string native(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TEST(ShortestDouble, EdgeCasesAsTheNativeLibraryWritesThem) {
    // Expected strings as libstdc++ 12 writes them; each row picks out one rule.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {1e-4, "1e-04"},       // scientific is shorter than 0.0001
        {0.00012, "0.00012"},  // a tie of seven characters goes to fixed
        {1e-5, "1e-05"},
        {123456.0, "123456"},
        {1e20, "1e+20"},
        {1e15, "1e+15"},
        {100.0, "100"},                                      // fixed, as short as 1e+02 is not
        {123456789012345680000.0, "123456789012345683968"},  // fixed gives all the digits
        {2.814150549460216e-05, "2.814150549460216e-05"},
        {0.007346643942869425, "0.007346643942869425"},
        {59998399.327864416, "59998399.327864416"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortest(c.value), c.text) << c.text;
        EXPECT_EQ(native(c.value), c.text) << "the table itself: " << c.text;
    }
}

TEST(ShortestDouble, AgreesWithTheNativeLibraryOnRandomDoubles) {
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> moderate(-1e4, 1e4);
    for (int i = 0; i < 300000; ++i) {
        const double anyBits = std::bit_cast<double>(random());
        ASSERT_EQ(shortest(anyBits), native(anyBits));
        const double typical = moderate(random);
        ASSERT_EQ(shortest(typical), native(typical));
        // Short decimals, where fixed and scientific lengths are close.
        const double decimal =
            std::ldexp(static_cast<double>(random() % 4096), static_cast<int>(random() % 120) - 60);
        ASSERT_EQ(shortest(decimal), native(decimal));
    }
}

TEST(RoundedDouble, AgreesWithTheNativeLibrary) {
    // Values on and around rounding boundaries, in each format and several precisions.
    const double values[] = {0.0,  -0.0,    0.05,  0.125, 0.375,   2.5,
                             1e-7, 123.456, 9.995, 1e22,  -3.14159};
    for (double value : values) {
        for (std::chars_format format : {std::chars_format::fixed, std::chars_format::scientific,
                                         std::chars_format::general}) {
            for (int precision : {0, 1, 2, 6, 17}) {
                char mine[600], theirs[600];
                const auto a =
                    rolldamp_web::roundedDouble(mine, mine + sizeof mine, value, format, precision);
                const auto b =
                    std::to_chars(theirs, theirs + sizeof theirs, value, format, precision);
                EXPECT_EQ(std::string(mine, a.ptr), std::string(theirs, b.ptr))
                    << value << " format " << static_cast<int>(format) << " precision "
                    << precision;
            }
        }
    }
}

TEST(ShortestDouble, ReportsABufferTooSmall) {
    char text[4];
    const auto result = rolldamp_web::shortestDouble(text, text + sizeof text, 0.125);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, text + sizeof text);
}


// The record reader's numbers go through the shim's from_chars (rolldamp_web::parseDouble)
// in the page: it must take the characters libstdc++'s std::from_chars takes, stop where it
// stops and give the same double, which the native rolldamp-decay reads.
struct Parsed {
    std::errc ec;
    std::size_t used;
    double value;
};

Parsed parsedByPage(const std::string& text) {
    double value = -1.0;
    const auto result = rolldamp_web::parseDouble(text.data(), text.data() + text.size(), value);
    return {result.ec, static_cast<std::size_t>(result.ptr - text.data()), value};
}

Parsed parsedNatively(const std::string& text) {
    double value = -1.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return {result.ec, static_cast<std::size_t>(result.ptr - text.data()), value};
}

void expectParsedAlike(const std::string& text) {
    const Parsed page = parsedByPage(text), native = parsedNatively(text);
    EXPECT_EQ(page.ec, native.ec) << '"' << text << '"';
    if (page.ec != native.ec || page.ec == std::errc::invalid_argument) return;
    EXPECT_EQ(page.used, native.used) << '"' << text << '"';
    if (page.ec != std::errc{}) return;
    if (std::isnan(native.value)) {
        EXPECT_TRUE(std::isnan(page.value)) << '"' << text << '"';
    } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(page.value), std::bit_cast<std::uint64_t>(native.value)) << '"' << text << '"';
    }
}

TEST(ParseDouble, TakesWhatTheNativeLibraryTakes) {
    const char* cases[] = {
        "0", "-0", "1.5", ".5", "5.", "-.5", "1e3", "1E-3", "1e+3", "1e", "1e+", "2.5e-x", "0x1p3", "+1", " 1",
        "-", ".", "-.", "", "abc", "inf", "-inf", "INF", "Infinity", "infinit", "nan", "-NaN", "nan(123)", "nan(",
        "1,5", "12abc", "0.1", "2.2250738585072014e-308", "4.9e-324", "1.7976931348623157e308", "1e400",
        "-1e400", "1e-400", "123456789012345678901234567890", "0.30000000000000004", "9007199254740993",
        "1.00000000000000011102230246251565404236316680908203125",  // halfway: to even
    };
    for (const char* text : cases) expectParsedAlike(text);
}

TEST(ParseDouble, ReadsBackEveryShortestDecimalAndNearHalfwayDigits) {
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, value);
        expectParsedAlike(std::string(text, written.ptr));
        // Seventeen and twenty-five significant digits: rounding, not just reading back.
        for (int digits : {17, 25}) {
            const auto rounded = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits);
            expectParsedAlike(std::string(text, rounded.ptr));
        }
    }
}

}  // namespace
