// io's value sets, the lists and ranges an option or a cases column may give: which
// texts they accept, the values a range expands to, and the exact decimals underneath.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

#include "rolldamp/io/value_set.h"

using rolldamp::io::advance;
using rolldamp::io::Decimal;
using rolldamp::io::hasZeroValue;
using rolldamp::io::Int128;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::lastValue;
using rolldamp::io::parseDecimal;
using rolldamp::io::parseValueSet;
using rolldamp::io::toDouble;
using rolldamp::io::valueAt;
using rolldamp::io::ValueCursor;
using rolldamp::io::ValueRange;
using rolldamp::io::ValueSet;
using rolldamp::io::ValueSetError;
using rolldamp::io::ValueSetParse;

namespace {

std::vector<double> expand(const ValueSet& values) {
    std::vector<double> all;
    ValueCursor cursor;
    do all.push_back(valueAt(values, cursor));
    while (advance(values, cursor));
    return all;
}

struct ValueSetCase {
    const char* text;
    std::vector<double> expected;  // empty when an error is expected
    ValueSetError error;
};

// The expected values are the decimals as written, read by the compiler: value k of a
// range is the double nearest to the decimal start + k * step, as if it had been typed.
const ValueSetCase kValueSetCases[] = {
    {"10", {10.0}, ValueSetError::None},
    {" +0.2 ", {0.2}, ValueSetError::None},
    {"-0.3", {-0.3}, ValueSetError::None},
    {"5,10, 15", {5.0, 10.0, 15.0}, ValueSetError::None},
    {"5:30:5", {5.0, 10.0, 15.0, 20.0, 25.0, 30.0}, ValueSetError::None},
    {"0.1:0.9:0.1", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, ValueSetError::None},
    {"0.5:0.85:0.05", {0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85}, ValueSetError::None},
    {"0.9:0.99:0.01",
     {0.9, 0.91, 0.92, 0.93, 0.94, 0.95, 0.96, 0.97, 0.98, 0.99},
     ValueSetError::None},
    {"-0.3:0.1:0.1", {-0.3, -0.2, -0.1, 0.0, 0.1}, ValueSetError::None},
    {"0:1:0.3", {0.0, 0.3, 0.6, 0.9}, ValueSetError::None},  // stop 1 not on the grid
    {"1:2.05:0.5", {1.0, 1.5, 2.0}, ValueSetError::None},    // stop with more decimals
    {"20:6:-7", {20.0, 13.0, 6.0}, ValueSetError::None},
    {"0.2:-1.5:-0.85", {0.2, -0.65, -1.5}, ValueSetError::None},
    {"1e-3:5e-3:1e-3", {0.001, 0.002, 0.003, 0.004, 0.005}, ValueSetError::None},
    {"2.5e2:3e2:25", {250.0, 275.0, 300.0}, ValueSetError::None},
    {"3:3:1", {3.0}, ValueSetError::None},
    {"3:3:-1", {3.0}, ValueSetError::None},
    {"0,2:6:2,10", {0.0, 2.0, 4.0, 6.0, 10.0}, ValueSetError::None},
    // Bounds beyond the 2^53 of the quick conversion: each value correctly rounded.
    {"9007199254740993:9007199254740995:1",
     {9007199254740992.0, 9007199254740994.0, 9007199254740996.0},
     ValueSetError::None},
    {"1e-30:3e-30:1e-30", {1e-30, 2e-30, 3e-30}, ValueSetError::None},
    // A span beyond the largest double, in three values.
    {"-1e308:1e308:1e308", {-1e308, 0.0, 1e308}, ValueSetError::None},
    {"", {}, ValueSetError::EmptyList},
    {"  ", {}, ValueSetError::EmptyList},
    {",", {}, ValueSetError::EmptyItem},
    {"1,,2", {}, ValueSetError::EmptyItem},
    {"1,", {}, ValueSetError::EmptyItem},
    {"abc", {}, ValueSetError::MalformedNumber},
    {"1.5x", {}, ValueSetError::MalformedNumber},
    {"+-1", {}, ValueSetError::MalformedNumber},
    {"nan", {}, ValueSetError::MalformedNumber},
    {"inf", {}, ValueSetError::MalformedNumber},
    {"1e400", {}, ValueSetError::MalformedNumber},
    {"1:x:1", {}, ValueSetError::MalformedNumber},
    {"1:2:", {}, ValueSetError::MalformedNumber},
    {"1:2", {}, ValueSetError::MalformedRange},
    {"1:2:3:4", {}, ValueSetError::MalformedRange},
    {"0.5:0.8:0", {}, ValueSetError::ZeroStep},
    {"0.5:0.8:-0", {}, ValueSetError::ZeroStep},
    {"0.8:0.5:0.1", {}, ValueSetError::WrongSignStep},
    {"0.5:0.8:-0.1", {}, ValueSetError::WrongSignStep},
    {"0:1e8:1", {}, ValueSetError::TooManyValues},          // 100000001 values
    {"-1e308:1e308:1", {}, ValueSetError::TooManyValues},   // a span that overflows
    {"0:5e7:1,0:5e7:1", {}, ValueSetError::TooManyValues},  // too many in sum
    {"1e-30:1e10:1e9", {}, ValueSetError::TooManyDigits},   // 41 digits over 10^-30
    {"0.1234567890123456789012345678901:1:1", {}, ValueSetError::TooManyDigits},
};

void PrintTo(const ValueSetCase& c, std::ostream* os) { *os << '\'' << c.text << '\''; }

class ValueSetTest : public testing::TestWithParam<ValueSetCase> {};

TEST_P(ValueSetTest, ExpandsOrRejects) {
    const ValueSetCase& c = GetParam();
    const ValueSetParse parse = parseValueSet(c.text);
    ASSERT_EQ(parse.error, c.error) << "text '" << c.text << "'";
    if (c.error != ValueSetError::None) return;
    EXPECT_EQ(parse.values.count, c.expected.size());
    const std::vector<double> values = expand(parse.values);
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], c.expected[i]) << "text '" << c.text << "' value " << i;
}

INSTANTIATE_TEST_SUITE_P(Texts, ValueSetTest, testing::ValuesIn(kValueSetCases));

TEST(ValueSetLimit, AcceptsExactlyTheLargestSweep) {
    const ValueSetParse parse = parseValueSet("1:1e8:1");
    ASSERT_EQ(parse.error, ValueSetError::None);
    EXPECT_EQ(parse.values.count, kMaxCombinations);
    EXPECT_EQ(lastValue(parse.values.items[0]), 1e8);
}

// (1048959.17 - 5.11) / 0.17 = 104895406 / 17 = 6170318 steps exactly, by hand: the stop
// is the 6170319th value. Step by step in binary, the last value fell short of it.
TEST(ValueSetLimit, LongRangeKeepsItsStop) {
    const ValueSetParse parse = parseValueSet("5.11:1048959.17:0.17");
    ASSERT_EQ(parse.error, ValueSetError::None);
    EXPECT_EQ(parse.values.count, 6170319u);
    const ValueRange& range = parse.values.items[0];
    EXPECT_EQ(lastValue(range), 1048959.17);
    EXPECT_EQ(valueAt(range, 3085159), 524482.14);  // 5.11 + 3085159 * 0.17
}

TEST(ValueSetZero, FoundOnlyOnTheGrid) {
    const auto zeroIn = [](const char* text) {
        const ValueSetParse parse = parseValueSet(text);
        EXPECT_EQ(parse.error, ValueSetError::None) << text;
        return hasZeroValue(parse.values.items.at(0));
    };
    EXPECT_TRUE(zeroIn("0"));
    EXPECT_TRUE(zeroIn("-0.3:0.1:0.1"));
    EXPECT_TRUE(zeroIn("0:30:5"));
    EXPECT_TRUE(zeroIn("30:0:-5"));
    EXPECT_FALSE(zeroIn("-0.25:0.1:0.1"));  // -0.25, -0.15, -0.05, 0.05
    EXPECT_FALSE(zeroIn("5:30:5"));
    EXPECT_FALSE(zeroIn("-30:-5:5"));
}

struct DecimalCase {
    const char* text;
    long long significand;
    int exponent;
};

// Written out by hand: the digits without the point, trailing zeros moved to the
// exponent.
const DecimalCase kDecimalCases[] = {
    {"0.94", 94, -2}, {"-0.3", -3, -1}, {"+1500", 15, 2}, {"1.50e-3", 15, -4},
    {"0", 0, 0},      {"-0.000", 0, 0}, {"0e999", 0, 0},  {" 12.5 ", 125, -1},
    {"1E+2", 1, 2},   {".5", 5, -1},    {"7.", 7, 0},     {"00012.0100", 1201, -2},
};

TEST(Decimal, ReadsTheDigitsExactly) {
    for (const DecimalCase& c : kDecimalCases) {
        Decimal value;
        ASSERT_TRUE(parseDecimal(c.text, value)) << c.text;
        EXPECT_TRUE(value.significand == c.significand) << c.text;
        EXPECT_EQ(value.exponent, c.exponent) << c.text;
    }
    Decimal value;
    for (const char* refused :
         {"", "x", "1e400", "nan", "1.2.3", "0.1234567890123456789012345678901"})
        EXPECT_FALSE(parseDecimal(refused, value)) << refused;
}

TEST(Decimal, ConvertsAsTheCompilerReadsTheLiteral) {
    EXPECT_EQ(toDouble({94, -2}), 0.94);
    EXPECT_EQ(toDouble({-7, -1}), -0.7);
    EXPECT_EQ(toDouble({3, -23}), 3e-23);  // beyond the exact powers of ten
    EXPECT_EQ(toDouble({17976931348623157, 292}), 1.7976931348623157e308);
    EXPECT_EQ(toDouble({5, -324}), 5e-324);  // the smallest subnormal
    EXPECT_EQ(toDouble({Int128{1} << 100, 0}), 1267650600228229401496703205376.0);
    EXPECT_EQ(toDouble({0, 5}), 0.0);
}

}  // namespace
