// The parts of rolldamp-sweep that decide what is computed: the value lists and ranges
// of the options, the cases file reader and the chart's ticks.
#include "sweep/cases_file.h"
#include "sweep/svg_chart.h"
#include "sweep/value_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Collects every value of a set by reading the cursor's current value before each advance. The
// first value is read before any advance, so the set must hold at least one value, which every
// accepted text in the table does. The walk stops when advance returns false.
std::vector<double> expand(const ValueSet& values) {
    std::vector<double> all;
    ValueCursor cursor;
    do all.push_back(valueAt(values, cursor));
    while (advance(values, cursor));
    return all;
}

struct ValueSetCase {
    const char* text;
    // Names the error that parseValueSet must report; ValueSetError::None for the texts it
    // accepts.
    std::vector<double> expected;  // empty when an error is expected
    ValueSetError error;
};

// The values are compared exactly: value i of a range is start + i * step, except that
// a last value within rounding of stop is stop itself.
const ValueSetCase kValueSetCases[] = {
    {"10", {10.0}, ValueSetError::None},
    {" +0.2 ", {0.2}, ValueSetError::None},
    {"-0.3", {-0.3}, ValueSetError::None},
    {"5,10, 15", {5.0, 10.0, 15.0}, ValueSetError::None},
    {"5:30:5", {5.0, 10.0, 15.0, 20.0, 25.0, 30.0}, ValueSetError::None},
    {"0.5:0.85:0.05", {0.5, 0.5 + 1 * 0.05, 0.5 + 2 * 0.05, 0.5 + 3 * 0.05, 0.5 + 4 * 0.05,
                       0.5 + 5 * 0.05, 0.5 + 6 * 0.05, 0.85}, ValueSetError::None},
    {"0.9:0.99:0.01", {0.9, 0.9 + 1 * 0.01, 0.9 + 2 * 0.01, 0.9 + 3 * 0.01, 0.9 + 4 * 0.01,
                       0.9 + 5 * 0.01, 0.9 + 6 * 0.01, 0.9 + 7 * 0.01, 0.9 + 8 * 0.01, 0.99},
     ValueSetError::None},
    {"0:1:0.3", {0.0, 0.3, 0.6, 0.8999999999999999}, ValueSetError::None},  // stop 1 not reached
    {"20:6:-7", {20.0, 13.0, 6.0}, ValueSetError::None},
    {"0.2:-1.5:-0.85", {0.2, 0.2 - 0.85, -1.5}, ValueSetError::None},
    {"3:3:1", {3.0}, ValueSetError::None},
    {"3:3:-1", {3.0}, ValueSetError::None},
    {"0,2:6:2,10", {0.0, 2.0, 4.0, 6.0, 10.0}, ValueSetError::None},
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
    {"0:1e8:1", {}, ValueSetError::TooManyValues},                // 100000001 values
    {"-1e308:1e308:1", {}, ValueSetError::TooManyValues},         // a span that overflows
    {"0:5e7:1,0:5e7:1", {}, ValueSetError::TooManyValues},        // too many in sum
};

// googletest uses this overload to show a parameter in failure output, so a failing case shows its
// quoted text.
void PrintTo(const ValueSetCase& c, std::ostream* os) { *os << '\'' << c.text << '\''; }

class ValueSetTest : public testing::TestWithParam<ValueSetCase> {};

// The error is checked first and ends the test on a mismatch. Then the reported count must agree
// with a full cursor walk, and each value must match exactly. For "0:1:0.3", 0 + 3 * 0.3 is
// 0.8999999999999999 in doubles, which is not within rounding of 1, so that value is kept as
// computed.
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

// "1:1e8:1" holds (1e8 - 1) / 1 + 1 = 1e8 values, which is kMaxCombinations, while "0:1e8:1" in
// the table is one more and is refused. The last index, 1e8 - 1, gives 1 + (1e8 - 1) * 1 = 1e8.
TEST(ValueSetLimit, AcceptsExactlyTheLargestSweep) {
    const ValueSetParse parse = parseValueSet("1:1e8:1");
    ASSERT_EQ(parse.error, ValueSetError::None);
    EXPECT_EQ(parse.values.count, kMaxCombinations);
    EXPECT_EQ(valueAt(parse.values.items[0], kMaxCombinations - 1), 1e8);
}


// line is the one-based line that the reader blames for the error.
struct CasesErrorCase {
    const char* text;
    CasesError error;
    std::size_t line;
};

constexpr const char* kHeader = "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n";

const CasesErrorCase kCasesErrorCases[] = {
    {"", CasesError::NoHeader, 1},
    {"# only a comment\n\n", CasesError::NoHeader, 2},
    {"lpp,lpp-b,b-d,cb,cm,og-d,roll,period,draft\n", CasesError::UnknownColumn, 1},
    {"lpp,lpp-b,b-d,cb,cb,cm,og-d,roll,period\n", CasesError::DuplicateColumn, 1},
    {"lpp,lpp-b,b-d,cb,cm,og-d,period\n", CasesError::MissingColumn, 1},
    {"\n# ships\nlpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,10,10\n100,6,3,0.7\n",
     CasesError::FieldCount, 5},
    {"lpp,lpp-b,b-d,cb,cm,og-d,roll,period\r\n100,6,3,0.7,0.95,-0.3,10,10,1\r\n", CasesError::FieldCount, 2},
    {"lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,ten,10\n", CasesError::MalformedNumber, 2},
    {"lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,,0.95,-0.3,10,10\n", CasesError::MalformedNumber, 2},
    {"lpp,lpp-b,b-d,cb,cm,og-d,roll,period,bk-length,bk-breadth\n100,6,3,0.7,0.95,-0.3,10,10,0.25,\n",
     CasesError::HalfBilgeKeel, 2},
};

// Shows only the line number, because the texts hold line breaks.
void PrintTo(const CasesErrorCase& c, std::ostream* os) { *os << "line " << c.line; }

class CasesErrorTest : public testing::TestWithParam<CasesErrorCase> {};

// Both checks are EXPECTs, so a wrong error and a wrong line are reported together.
TEST_P(CasesErrorTest, ReportsTheLine) {
    const CasesErrorCase& c = GetParam();
    const CasesParse parse = parseCases(c.text);
    EXPECT_EQ(parse.error, c.error) << c.text;
    EXPECT_EQ(parse.line, c.line) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Files, CasesErrorTest, testing::ValuesIn(kCasesErrorCases));

// The input has a byte-order mark, a blank before "period", CRLF line ends, a blank line between
// rows and a reordered header. The second row leaves both bilge keel fields empty, which gives a
// ship without bilge keels rather than a HalfBilgeKeel error.
TEST(CasesFile, ReadsColumnsInAnyOrderAsTheDialogueStoresThem) {
    const CasesParse parse = parseCases(
        "\xEF\xBB\xBF" "bk-breadth, period,roll,og-d,cm,cb,b-d,lpp-b,lpp,bk-length\r\n"
        "0.025,10,-10,-0.3,0.95,0.7,3,6,100,0.25\r\n"
        "\r\n"
        ",8,5,0.1,0.98,0.6,4,7,120,\r\n");
    ASSERT_EQ(parse.error, CasesError::None);
    ASSERT_EQ(parse.ships.size(), 2u);
    const rolldamp::Particulars& first = parse.ships[0];
    EXPECT_EQ(first.Lpp, 100.0);
    EXPECT_EQ(first.LppOverB, 6.0);
    EXPECT_EQ(first.Tw, 10.0);
    // The roll column holds -10 here.
    EXPECT_EQ(first.phiDeg, 10.0);  // absolute value
    EXPECT_TRUE(first.hasBilgeKeels);
    EXPECT_EQ(first.lBKOverLpp, 0.25);
    EXPECT_EQ(first.bBKOverB, 0.025);
    EXPECT_FALSE(parse.ships[1].hasBilgeKeels);
    EXPECT_EQ(parse.ships[1].OGOverD, 0.1);
}

// A header with no rows is accepted and gives an empty list rather than an error.
TEST(CasesFile, HeaderOnlyGivesNoShips) {
    const CasesParse parse = parseCases(kHeader);
    EXPECT_EQ(parse.error, CasesError::None);
    EXPECT_TRUE(parse.ships.empty());
}

struct TickCase {
    double value, step;
    const char* expected;
};

// The decimals follow the step, so a step of 0.002 gives three decimals, and a value at zero
// prints without a minus sign. Very small or very large steps switch to exponent form with one
// decimal.
const TickCase kTickCases[] = {
    {0.30000000000000004, 0.1, "0.3"},
    {-0.0, 0.002, "0.000"},
    {-1e-18, 0.002, "0.000"},  // a tick at zero reached through rounding
    {0.006, 0.002, "0.006"},
    {15.0, 5.0, "15"},
    {2500.0, 500.0, "2500"},
    {3e-7, 1e-7, "3.0e-07"},
    {2e8, 1e8, "2.0e+08"},
};

TEST(ChartTicks, LabelsReadAsTheTickValues) {
    for (const TickCase& c : kTickCases)
        EXPECT_EQ(tickLabel(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

// Each expected step is 1, 2 or 5 times a power of ten. For example, the span 0 to 900 with a
// target of 6 gives 200, and 0 to 600 gives 100.
TEST(ChartTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    EXPECT_EQ(niceTickStep(0.0, 1.0, 6), 0.2);
    EXPECT_EQ(niceTickStep(0.0, 0.016, 6), 0.002);
    EXPECT_EQ(niceTickStep(6.0, 20.0, 6), 2.0);
    EXPECT_EQ(niceTickStep(0.0, 600.0, 6), 100.0);
    EXPECT_EQ(niceTickStep(0.0, 900.0, 6), 200.0);
}

TEST(ChartText, EscapesXml) {
    // All five XML special characters are replaced, the ampersand included, and the blanks are
    // left as they are.
    EXPECT_EQ(escapeXml("a<b & \"c\" > 'd'"), "a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;");
}

}  // namespace
