// io's cases file reader: files as spreadsheets, pandas and numpy export them, read row by
// row with each ship on its line; faulty files refused with the line and column named; and
// line ends that straddle two reads of a descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/io/cases_file.h"
#include "tests/support/child_process.h"

using rolldamp::io::CasesReader;
using rolldamp::io::checkBilgeKeelColumns;
using rolldamp::io::InputError;
using rolldamp::io::kParticularColumns;
using rolldamp::io::shipOfRow;

namespace {

// A cases file with the ship's particulars as its columns.
CasesReader casesOf(std::string_view text) {
    // Every expected message begins with the name given here, "ships.csv".
    return CasesReader(text, "ships.csv", kParticularColumns);
}

struct ShipsCase {
    const char* name;
    std::string text;
    // The fifth value is bk-length; 0 stands for a ship without bilge keels, and the test checks
    // hasBilgeKeels against it.
    std::vector<std::vector<double>> rows;  // lpp, cb, roll, period, bk-length of each
    std::vector<std::size_t> lines;
};

// The row matching kHeader: lpp 100, cb 0.7, roll 10 and period 10, the values the expected rows
// repeat.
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

// This makes a failing parameter show its case name rather than its bytes.
void PrintTo(const ShipsCase& c, std::ostream* os) { *os << c.name; }

class CasesFileTest : public testing::TestWithParam<ShipsCase> {};

TEST_P(CasesFileTest, ReadsEveryShipOnItsLine) {
    const ShipsCase& c = GetParam();
    CasesReader reader = casesOf(c.text);
    std::size_t row = 0;
    while (reader.next()) {
        // The ASSERT stops the test before c.rows is indexed past its end when the reader yields
        // extra rows.
        ASSERT_LT(row, c.rows.size());
        const rolldamp::Particulars ship = shipOfRow(reader);
        // These are the same five values as ShipsCase::rows, with roll read as phiDeg and period
        // as Tw.
        const std::vector<double> got = {ship.Lpp, ship.Cb, ship.phiDeg, ship.Tw, ship.lBKOverLpp};
        EXPECT_EQ(got, c.rows[row]) << "row " << row;
        EXPECT_EQ(ship.hasBilgeKeels, c.rows[row][4] != 0) << "row " << row;
        EXPECT_EQ(reader.line(), c.lines[row]) << "row " << row;
        ++row;
    }
    // This catches a reader that yields fewer rows than expected.
    EXPECT_EQ(row, c.rows.size());
}

INSTANTIATE_TEST_SUITE_P(Exports, CasesFileTest, testing::ValuesIn(kShipsCases));

struct CasesErrorCase {
    std::string text;
    std::string message;  // the whole message
};

// Each message is the whole text, prefixed with the file name and line, so any change in wording
// or in the line reported fails the test.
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
        // Construction reads the header, checkBilgeKeelColumns checks the bilge keel pair, and
        // shipOfRow checks each row. Whichever stage throws first must produce the expected
        // message.
        CasesReader reader = casesOf(c.text);
        checkBilgeKeelColumns(reader, rolldamp::indexOf(rolldamp::Input::BilgeKeelLength),
                              rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth));
        while (reader.next()) shipOfRow(reader);
        // Reached only when no stage threw.
        ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CasesErrorTest, testing::ValuesIn(kCasesErrorCases));

// The lines of the rows of a file read through its descriptor, 65536 bytes at a time.
std::vector<std::size_t> rowLinesReadFromFile(const std::string& text) {
    // The text is written to a temporary file and read through a descriptor, so the reader's
    // buffer boundaries come into play, unlike with in-memory text.
    TempDir dir;
    writeFileBytes(dir.file("ships.csv"), text);
    const int fd = open(dir.file("ships.csv").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    std::vector<std::size_t> lines;
    {
        // The reader is scoped so that it is destroyed before its descriptor is closed.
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

}  // namespace
