// The parts of rolldamp-sweep that decide what is computed: the value lists and ranges
// of the options, the cases file reader and the chart's ticks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/value_set.h"
#include "sweep/svg_chart.h"
#include "sweep/sweep_options.h"
#include "sweep/sweep_run.h"
#include "tests/support/child_process.h"

using rolldamp::io::advance;
using rolldamp::io::CasesReader;
using rolldamp::io::checkBilgeKeelColumns;
using rolldamp::io::Decimal;
using rolldamp::io::hasZeroValue;
using rolldamp::io::InputError;
using rolldamp::io::Int128;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::kParticularColumns;
using rolldamp::io::lastValue;
using rolldamp::io::parseDecimal;
using rolldamp::io::parseValueSet;
using rolldamp::io::shipOfRow;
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

// A cases file with the columns of the sweep.
CasesReader casesOf(std::string_view text) {
    return CasesReader(text, "ships.csv", kParticularColumns);
}

struct ShipsCase {
    const char* name;
    std::string text;
    std::vector<std::vector<double>> rows;  // lpp, cb, roll, period, bk-length of each
    std::vector<std::size_t> lines;
};

const std::string kFields = "100,6,3,0.7,0.95,-0.3,10,10";
const std::string kHeader = "lpp,lpp-b,b-d,cb,cm,og-d,roll,period";

// Files as spreadsheets, pandas and numpy export them; the values are those written.
const ShipsCase kShipsCases[] = {
    {"LF",
     kHeader + "\n" + kFields + "\n120,6,3,0.6,0.95,-0.3,-5,8\n",
     {{100, 0.7, 10, 10, 0}, {120, 0.6, -5, 8, 0}},
     {2, 3}},
    {"CR LF and no final line end",
     kHeader + "\r\n" + kFields + "\r\n120,6,3,0.6,0.95,-0.3,5,8",
     {{100, 0.7, 10, 10, 0}, {120, 0.6, 5, 8, 0}},
     {2, 3}},
    {"CR only",
     kHeader + "\r" + kFields + "\r\r120,6,3,0.6,0.95,-0.3,5,8\r",
     {{100, 0.7, 10, 10, 0}, {120, 0.6, 5, 8, 0}},
     {2, 4}},
    {"byte order mark, blanks and comments",
     "\xEF\xBB\xBF# two ships\n\n" + kHeader +
         "\n# the reference\n 100 , 6,3,0.7,0.95,-0.3,10,10\n",
     {{100, 0.7, 10, 10, 0}},
     {5}},
    {"quoted numbers and names",
     "\"lpp\",\"lpp-b\",b-d,cb,cm,og-d,roll,period\n\"100\",6,3,\"0.7\" ,0.95,-0.3,10,10\n",
     {{100, 0.7, 10, 10, 0}},
     {2}},
    {"pandas index column",
     "," + kHeader + "\n0," + kFields + "\n1," + kFields + "\n",
     {{100, 0.7, 10, 10, 0}, {100, 0.7, 10, 10, 0}},
     {2, 3}},
    {"trailing empty columns and empty rows",
     kHeader + ",,\n" + kFields + ",,\n,,,,,,,,,,\n" + kFields + "\n",
     {{100, 0.7, 10, 10, 0}, {100, 0.7, 10, 10, 0}},
     {2, 4}},
    {"numpy header comment", "# " + kHeader + "\n" + kFields + "\n", {{100, 0.7, 10, 10, 0}}, {2}},
    {"numpy header comment with pandas index column",
     "# ," + kHeader + "\n0," + kFields + "\n1,120,6,3,0.6,0.95,-0.3,5,8\n",
     {{100, 0.7, 10, 10, 0}, {120, 0.6, 5, 8, 0}},
     {2, 3}},
    {"comments that start with a column's name",
     "# lpp, in m\n#cb,cm: from the lines plan\n" + kHeader + "\n" + kFields + "\n",
     {{100, 0.7, 10, 10, 0}},
     {4}},
    {"comments longer than a line of data",
     "#" + std::string(100000, '=') + "\r\n" + kHeader + "\r\n\t # " + std::string(70000, ',') +
         "\r\n" + kFields + "\r\n",
     {{100, 0.7, 10, 10, 0}},
     {4}},
    {"columns in any order, bilge keels",
     "bk-breadth,period,roll,og-d,cm,cb,b-d,lpp-b,lpp,bk-length\n0.025,10,10,-0.3,0.95,0.7,3,6,100,"
     "0.25\n"
     ",8,5,0.1,0.98,0.6,4,7,120,\n",
     {{100, 0.7, 10, 10, 0.25}, {120, 0.6, 5, 8, 0}},
     {2, 3}},
    {"header only", kHeader + "\n", {}, {}},
};

void PrintTo(const ShipsCase& c, std::ostream* os) { *os << c.name; }

class CasesFileTest : public testing::TestWithParam<ShipsCase> {};

TEST_P(CasesFileTest, ReadsEveryShipOnItsLine) {
    const ShipsCase& c = GetParam();
    CasesReader reader = casesOf(c.text);
    std::size_t row = 0;
    while (reader.next()) {
        ASSERT_LT(row, c.rows.size());
        const rolldamp::Particulars ship = shipOfRow(reader);
        const std::vector<double> got = {ship.Lpp, ship.Cb, ship.phiDeg, ship.Tw, ship.lBKOverLpp};
        EXPECT_EQ(got, c.rows[row]) << "row " << row;
        EXPECT_EQ(ship.hasBilgeKeels, c.rows[row][4] != 0) << "row " << row;
        EXPECT_EQ(reader.line(), c.lines[row]) << "row " << row;
        ++row;
    }
    EXPECT_EQ(row, c.rows.size());
}

INSTANTIATE_TEST_SUITE_P(Exports, CasesFileTest, testing::ValuesIn(kShipsCases));

struct CasesErrorCase {
    std::string text;
    std::string message;  // the whole message
};

const CasesErrorCase kCasesErrorCases[] = {
    {"", "ships.csv:1: no header line naming the columns"},
    {"# only a comment\n\n", "ships.csv:2: no header line naming the columns"},
    {kHeader + ",draft\n",
     "ships.csv:1: unknown column 'draft' (the columns are "
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,bk-length,bk-breadth)"},
    {"lpp,lpp-b,,b-d,cb,cm,og-d,roll,period\n", "ships.csv:1: field 3 of the header has no name"},
    {"lpp,lpp-b,b-d,cb,cb,cm,og-d,roll,period\n", "ships.csv:1: column cb given twice"},
    {"lpp,lpp-b,b-d,cb,cm,og-d,period\n", "ships.csv:1: no column roll"},
    {kHeader + ",bk-length\n",
     "ships.csv:1: column bk-breadth: bk-breadth is missing: bilge keels take both bk-length and bk-breadth, or neither"},
    {"lpp;lpp-b;b-d;cb;cm;og-d;roll;period\n100;6;3;0,7;0,95;-0,3;10;10\n",
     "ships.csv:1: the fields are separated by semicolons; export the file as CSV with commas "
     "between fields and a point as decimal separator"},
    {"\n# ships\n" + kHeader + "\n" + kFields + "\n100,6,3,0.7\n",
     "ships.csv:5: 4 fields where the header has 8"},
    {kHeader + "\r\n" + kFields + ",1\r\n", "ships.csv:2: 9 fields where the header has 8"},
    {kHeader + "\r100,6,3,0.7,0.95,-0.3,ten\r,10\r",
     "ships.csv:2: 7 fields where the header has 8"},
    {kHeader + "\n100,6,3,0.7,0.95,-0.3,ten,10\n",
     "ships.csv:2: column roll: 'ten' is not a decimal number"},
    {kHeader + "\n100,6,3,,0.95,-0.3,10,10\n", "ships.csv:2: column cb: empty field"},
    {kHeader + "\n100,6,3,\"0,7\",0.95,-0.3,10,10\n",
     "ships.csv:2: column cb: '0,7' has a decimal comma; export the file with a point as decimal "
     "separator"},
    {kHeader + "\n100,6,3,1e999,0.95,-0.3,10,10\n",
     "ships.csv:2: column cb: '1e999' is not a finite number"},
    {kHeader + "\n100,6,3,\"0.7,0.95,-0.3,10,10\n",
     "ships.csv:2: a quote that is not closed on this line"},
    {kHeader + "\n100,6,3,\"0.7\"x,0.95,-0.3,10,10\n", "ships.csv:2: text after a closing quote"},
    {kHeader + ",bk-length,bk-breadth\n" + kFields + ",0.25,\n",
     "ships.csv:2: column bk-breadth: bk-breadth is missing: bilge keels take both bk-length and bk-breadth, or neither"},
    // Control and non-UTF-8 bytes escaped; at most 60 characters quoted.
    {kHeader + "\n100,6,3,\x01\xff\xc3\xa9\t,0.95,-0.3,10,10\n",
     "ships.csv:2: column cb: '\\x01\\xFF\xc3\xa9' is not a decimal number"},
    {kHeader + "\n100,6,3," + std::string(100, '7') + "x,0.95,-0.3,10,10\n",
     "ships.csv:2: column cb: '" + std::string(60, '7') + "...' is not a decimal number"},
    {kHeader + "\n" + std::string(70000, '1') + "\n", "ships.csv:2: line longer than 65536 bytes"},
    // A commented header naming every required column is the header, and its faults named.
    {"# " + kHeader + ",draft\n",
     "ships.csv:1: unknown column 'draft' (the columns are "
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,bk-length,bk-breadth)"},
    {"\x89PNG\r\n\x1a\n",
     "ships.csv:1: unknown column '\\x89PNG' (the columns are "
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,bk-length,bk-breadth)"},
    // Particulars without physical meaning, named with their line and column.
    {kHeader + "\n0,6,3,0.7,0.95,-0.3,10,10\n",
     "ships.csv:2: column lpp: 0 refused: lpp must be a finite number greater than 0"},
    {kHeader + "\n100,6,3,0.7,0.95,-0.3,0,10\n",
     "ships.csv:2: column roll: 0 refused: roll must be a finite number other than 0: the "
     "friction term is undefined at zero amplitude"},
    {kHeader + "\n" + kFields + "\n100,6,3,0.7,0.95,-0.3,10,-10\n",
     "ships.csv:3: column period: -10 refused: period must be a finite number greater than 0"},
    {kHeader + ",bk-length,bk-breadth\n" + kFields + ",0.25,-0.02\n",
     "ships.csv:2: column bk-breadth: -0.02 refused: bk-breadth must be a finite number greater "
     "than 0"},
};

void PrintTo(const CasesErrorCase& c, std::ostream* os) { *os << c.message; }

class CasesErrorTest : public testing::TestWithParam<CasesErrorCase> {};

TEST_P(CasesErrorTest, NamesTheLineAndColumn) {
    const CasesErrorCase& c = GetParam();
    try {
        CasesReader reader = casesOf(c.text);
        checkBilgeKeelColumns(reader, rolldamp::indexOf(rolldamp::Input::BilgeKeelLength),
                              rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth));
        while (reader.next()) shipOfRow(reader);
        ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CasesErrorTest, testing::ValuesIn(kCasesErrorCases));

// The lines of the rows of a file read through its descriptor, 65536 bytes at a time.
std::vector<std::size_t> rowLinesReadFromFile(const std::string& text) {
    TempDir dir;
    writeFileBytes(dir.file("ships.csv"), text);
    const int fd = open(dir.file("ships.csv").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    std::vector<std::size_t> lines;
    {
        CasesReader reader(fd, "ships.csv", kParticularColumns);
        while (reader.next()) lines.push_back(reader.line());
    }
    close(fd);
    return lines;
}

// Line ends that straddle two reads count once.
TEST(CasesFileStream, LineEndsAcrossReads) {
    // The header line is padded with blanks so that its CR is the last byte of the first
    // read and its LF the first of the next.
    const std::string header = kHeader + std::string(65535 - kHeader.size(), ' ');
    EXPECT_EQ(rowLinesReadFromFile(header + "\r\n" + kFields + "\r" + kFields + "\n"),
              (std::vector<std::size_t>{2, 3}));
    // A comment longer than a read, dropped as it is read, ends with the third read's CR.
    const std::string comment = "#" + std::string(3 * 65536 - 2, 'x');
    EXPECT_EQ(rowLinesReadFromFile(comment + "\r\n" + kHeader + "\n" + kFields + "\n"),
              (std::vector<std::size_t>{3}));
}

// Each output is resolved once, when the command line is read. A new output file that
// becomes a hard link to the cases file after the checks is still replaced, not written
// in place over the cases being read.
TEST(SweepOutputs, WrittenWhereTheChecksLooked) {
    TempDir dir;
    const std::string ships = dir.file("ships.csv"), output = dir.file("out.csv");
    const std::string cases = kHeader + "\n" + kFields + "\n";
    writeFileBytes(ships, cases);
    const char* const argv[] = {"rolldamp-sweep", "--cases", ships.c_str(), "--output",
                                output.c_str()};
    std::optional<SweepRequest> request = readCommandLine(5, argv);
    ASSERT_TRUE(request);
    ASSERT_EQ(link(ships.c_str(), output.c_str()), 0);
    runSweep(*request);
    EXPECT_EQ(readFileBytes(ships), cases);
    const std::string written = readFileBytes(output);
    EXPECT_TRUE(written.starts_with(kHeader + ",bk-length,bk-breadth,breadth,")) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
}

struct TickCase {
    double value, step;
    const char* expected;
};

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

TEST(ChartTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    EXPECT_EQ(niceTickStep(0.0, 1.0, 6), 0.2);
    EXPECT_EQ(niceTickStep(0.0, 0.016, 6), 0.002);
    EXPECT_EQ(niceTickStep(6.0, 20.0, 6), 2.0);
    EXPECT_EQ(niceTickStep(0.0, 600.0, 6), 100.0);
    EXPECT_EQ(niceTickStep(0.0, 900.0, 6), 200.0);
}

TEST(ChartText, EscapesXml) {
    EXPECT_EQ(escapeXml("a<b & \"c\" > 'd'"), "a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;");
}

}  // namespace
