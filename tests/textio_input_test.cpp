#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "textio/typed_input.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The targets hold these before every read, so that "unchanged" is visible.
constexpr double kNumberBefore = 7.25;
constexpr char kCharacterBefore = '#';

// Input bytes with the invisible ones escaped, for failure messages.
std::string visible(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes.substr(0, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            shown += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    if (bytes.size() > 80) shown += "... (" + std::to_string(bytes.size()) + " bytes)";
    return shown;
}

std::string hexFloat(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a (bits %016" PRIx64 ")", x,
                  std::bit_cast<std::uint64_t>(x));
    return text;
}

// Doubles compare by their bits: negative zero and the sign of a NaN count.
void expectSameDouble(double actual, double expected) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << "actual " << hexFloat(actual) << ", expected " << hexFloat(expected);
}

struct NumberCase {
    std::string_view input;
    ReadStatus status;
    double value;  // the stored value; kNumberBefore whenever nothing is stored
};

constexpr NumberCase stores(std::string_view input, double value) {
    return {input, ReadStatus::stored, value};
}
constexpr NumberCase keeps(std::string_view input) {
    return {input, ReadStatus::unchanged, kNumberBefore};
}
constexpr NumberCase fails(std::string_view input, ReadStatus status) {
    return {input, status, kNumberBefore};
}

void verifyNumber(const NumberCase& c) {
    SCOPED_TRACE("input \"" + visible(c.input) + "\"");
    InputLines input = inputFromBytes(std::string(c.input));
    double target = kNumberBefore;
    EXPECT_EQ(parseNumber(input, target), c.status);
    expectSameDouble(target, c.value);
}

constexpr ReadStatus kSyntax = ReadStatus::syntaxError;
constexpr ReadStatus kConversion = ReadStatus::conversionError;
constexpr ReadStatus kEndOfFile = ReadStatus::endOfFile;

// The documented answers: what each stores, leaves alone or fails with.
constexpr NumberCase kDocumentedNumberCases[] = {
    stores("150\n", 150.0),
    stores("   150   m\n", 150.0),
    stores("1,5\n", 1.0),  // a decimal comma is a separator
    stores("1.5e2 1.5D2\n", 150.0),
    stores("1.5D2\n", 150.0),
    stores("1.5+2\n", 150.0),
    stores("+.5\n", 0.5),
    stores("3*2.5\n", 2.5),
    keeps(",\n"),
    keeps("/\n"),
    stores("\n\n150\n", 150.0),
    stores("TRUE\n", -1.0),
    stores(".t.\n", -1.0),
    stores("Tw\n", -1.0),
    stores("false\n", 0.0),
    stores("F\n", 0.0),
    stores("fifty\n", 0.0),
    stores("inf\n", kInf),
    stores("-Infinity\n", -kInf),
    stores("NaN\n", kNaN),
    stores("1e-999\n", 0.0),
    stores("150 200\n", 150.0),
    fails("abc\n", kSyntax),
    fails("N\n", kConversion),
    fails("'150'\n", kConversion),
    fails("1e999\n", kConversion),
    fails("", kEndOfFile),
};

TEST(ParseNumber, DocumentedAnswers) {
    for (const NumberCase& c : kDocumentedNumberCases) verifyNumber(c);
}

// The number grammar: signs, points, the three exponent letters, the exponent without a
// letter, the words, and where a value ends.
constexpr NumberCase kGrammarCases[] = {
    stores("2-2\n", 0.02),
    stores("-2-2\n", -0.02),
    stores("1.5Q2\n", 150.0),
    stores("1.5q+2\n", 150.0),
    stores("1.5e-2\n", 0.015),
    stores("1.E5\n", 1e5),
    stores("-.5d0\n", -0.5),
    stores("1.\n", 1.0),
    stores("007\n", 7.0),
    stores("-0\n", -0.0),
    stores("-0e5\n", -0.0),
    stores("150)\n", 150.0),
    stores("150/\n", 150.0),
    stores("150\t1\n", 150.0),
    stores("150\r2\n", 150.0),  // a CR inside a line is a blank
    stores("\t \r 150\r\r\n", 150.0),
    stores("150", 150.0),    // a last line without LF
    stores("1e\n", 1.0),     // an exponent letter without digits adds nothing
    stores("1.5*2\n", 1.5),  // not a repeat count: the number ends at the asterisk
    stores("iNfInItY\n", kInf),
    stores("+inf\n", kInf),
    stores("nan\n", kNaN),
    stores("-NaN\n", -kNaN),
    stores("NaN)\n", kNaN),
    stores(".F\n", 0.0),
    stores("t,5\n", -1.0),
    keeps("  ,5\n"),
    keeps("/5\n"),
};

TEST(ParseNumber, Grammar) {
    for (const NumberCase& c : kGrammarCases) verifyNumber(c);
}

// A repeat count: only digits and an asterisk; the value after it is read as if the
// count were absent, and nothing after it is a null value.
constexpr NumberCase kRepeatCountCases[] = {
    stores("2*3.5\n", 3.5),
    stores("0*5\n", 5.0),
    stores("99999999999999999999999*5\n", 5.0),
    stores("2*T\n", -1.0),
    stores("2*-inf\n", -kInf),
    keeps("3*\n"),
    keeps("3*"),
    keeps("3* 4\n"),
    keeps("3*,4\n"),
    keeps("3*/\n"),
    fails("2*'x'\n", kConversion),
    fails("2**5\n", kSyntax),
    fails("*5\n", kSyntax),
};

TEST(ParseNumber, RepeatCount) {
    for (const NumberCase& c : kRepeatCountCases) verifyNumber(c);
}

// Every form refused as a syntax error (59), one line each, and the words refused as a
// conversion error (64).
constexpr NumberCase kRefusedNumberCases[] = {
    fails("1x\n", kSyntax),    // a letter other than D, E, Q, I, N
    fails("1$\n", kSyntax),    // another symbol
    fails(")\n", kSyntax),     // a separator cannot start a number
    fails("\x80\n", kSyntax),  // a byte above 127
    fails("1\xFF\n", kSyntax),
    fails("\x83\xD3\n", kSyntax),  // a Shift_JIS character
    fails("1.2.3\n", kSyntax),     // a second decimal point
    fails("1e2.5\n", kSyntax),     // a point in the exponent
    fails("e5\n", kSyntax),        // an exponent letter at the start
    fails(".e5\n", kSyntax),       // ... with no digit before it
    fails("+e5\n", kSyntax),       // ... straight after a sign
    fails("1e5e5\n", kSyntax),     // a second exponent letter
    fails("1e5+3\n", kSyntax),     // a second exponent
    fails("1+3d4\n", kSyntax),
    fails("++1\n", kSyntax),  // two signs in a row
    fails("1e+-1\n", kSyntax),
    fails("1+\n", kSyntax),  // a number that ends with a sign
    fails("1e-\n", kSyntax),
    fails("+\n", kSyntax),  // a sign alone
    fails("-,\n", kSyntax),
    fails(".\n", kSyntax),  // a point alone
    fails("+.\n", kSyntax),
    fails(".+5\n", kSyntax),
    fails("1N\n", kSyntax),  // I or N not first
    fails("1e5I\n", kSyntax),
    fails("+.N\n", kSyntax),
    fails("\"150\"\n", kConversion),  // quoted text for a number
    fails("no\n", kConversion),       // words beginning with I or N
    fails("Infinite\n", kConversion),
    fails("-I\n", kConversion),
    fails("Nan1\n", kConversion),
    fails("n\xFF\n", kConversion),
};

TEST(ParseNumber, RefusedForms) {
    for (const NumberCase& c : kRefusedNumberCases) verifyNumber(c);
}

// The edges of the double range and the exponent saturation.
const NumberCase kRangeCases[] = {
    stores("4.9e-324\n", 0x1p-1074),
    stores("2.4703282292062328e-324\n", 0x1p-1074),  // just above half the smallest subnormal
    stores("2.4703282292062327e-324\n", 0.0),        // just below: rounds to zero
    stores("2.2250738585072011e-308\n", 0x0.fffffffffffffp-1022),
    stores("-1e-999\n", -0.0),
    stores("1e-99999999999999999999999999\n", 0.0),
    stores("0e99999999999999999999999999\n", 0.0),
    stores("1.7976931348623157e308\n", DBL_MAX),
    stores("-1.7976931348623157e308\n", -DBL_MAX),
    stores("0.00000000000000000000000000000000000000001e349\n", 1e308),
    stores("100000000000000000000e288\n", 1e308),
    fails("1.7976931348623159e308\n", kConversion),  // rounds to infinity
    fails("-1e999\n", kConversion),
    fails("1e309\n", kConversion),
    fails("1e99999999999999999999999999\n", kConversion),
};

TEST(ParseNumber, RangeOfDoubles) {
    for (const NumberCase& c : kRangeCases) verifyNumber(c);
}

TEST(ParseNumber, ByteZeroIsNotABlank) {
    verifyNumber(fails("\0\n150\n"sv, kSyntax));
    verifyNumber(fails("150\0\n"sv, kSyntax));
}

// ---------------------------------------------------------------------------------------

struct CharacterCase {
    std::string_view input;
    ReadStatus status;
    char value;  // kCharacterBefore whenever nothing is stored
};

constexpr CharacterCase storesByte(std::string_view input, char value) {
    return {input, ReadStatus::stored, value};
}
constexpr CharacterCase keepsByte(std::string_view input) {
    return {input, ReadStatus::unchanged, kCharacterBefore};
}
constexpr CharacterCase failsByte(std::string_view input, ReadStatus status) {
    return {input, status, kCharacterBefore};
}

void verifyCharacter(const CharacterCase& c) {
    SCOPED_TRACE("input \"" + visible(c.input) + "\"");
    InputLines input = inputFromBytes(std::string(c.input));
    char target = kCharacterBefore;
    EXPECT_EQ(parseCharacter(input, target), c.status);
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(target)),
              static_cast<int>(static_cast<unsigned char>(c.value)));
}

constexpr CharacterCase kCharacterCases[] = {
    // the documented answers
    storesByte("Y\n", 'Y'),
    storesByte("yes\n", 'y'),
    storesByte("'N'\n", 'N'),
    storesByte("\"n\"\n", 'n'),
    storesByte("  N, maybe\n", 'N'),
    storesByte("2*Y\n", 'Y'),
    storesByte("''\n", ' '),
    keepsByte(",\n"),
    keepsByte("/\n"),
    storesByte("\n \t\r\n\nY\n", 'Y'),
    failsByte("", kEndOfFile),
    failsByte(" \n\n", kEndOfFile),
    // quoted text
    storesByte("'it''s'\n", 'i'),
    storesByte("''''\n", '\''),   // a doubled mark first
    storesByte("\"'\"\n", '\''),  // the other mark is an ordinary byte
    storesByte("'\"'\n", '"'),
    storesByte("\"\"\n", ' '),
    failsByte("'Y", kSyntax),       // the input ends inside the text
    storesByte("'\nY'\n", 'Y'),     // the line end adds nothing to the text
    storesByte("'Y'\n'Z'\n", 'Y'),  // a mark ending a line closes the text
    storesByte("'\r\nY'\n", 'Y'),   // the CR before the LF is part of the line end
    storesByte("'\rY'\n", '\r'),    // a CR inside a line is part of the text
    storesByte("' Y'\n", ' '),
    failsByte("'abc\n", kSyntax),  // end of input inside the text
    failsByte("'abc''\n", kSyntax),
    failsByte("\"abc'\n", kSyntax),
    // unquoted text and repeat counts
    storesByte("12\n", '1'),
    storesByte("*Y\n", '*'),
    storesByte(")\n", ')'),
    storesByte("0*Y\n", 'Y'),
    storesByte("1.5*Y\n", '1'),
    storesByte("N'\n", 'N'),
    keepsByte("3*\n"),
    keepsByte("3* Y\n"),
    keepsByte("3*,Y\n"),
    keepsByte("3*/\n"),
    storesByte("2*'Q'\n", 'Q'),
    // any byte may be a character answer, NUL and bytes above 127 included
    storesByte("\x83\xD3\n", '\x83'),
    storesByte("\xFFno\n", '\xFF'),
    storesByte("\0Y\n"sv, '\0'),
    storesByte("'\0'\n"sv, '\0'),
};

TEST(ParseCharacter, Answers) {
    for (const CharacterCase& c : kCharacterCases) verifyCharacter(c);
}

TEST(ParseCharacter, TextLengthLimit) {
    struct LengthCase {
        std::string input;  // a text of 'a' bytes
        bool accepted;
    };
    const std::string max(2048, 'a');
    const std::string over(2049, 'a');
    const std::string half(1024, 'a');
    const LengthCase cases[] = {
        {max, true},
        {over, false},
        {"'" + max + "'", true},
        {"'" + over + "'", false},
        {"'" + max.substr(1) + "'''", true},  // a doubled mark is one byte of the text
        {"'" + max + "'''", false},
        {"'" + half + "\n" + half + "'", true},  // the line end adds nothing
        {"'" + half + "\n" + half + "a'", false},
        {max + ",more", true},  // the separator ends the text
        {max + " more", true},
    };
    for (const LengthCase& c : cases) {
        verifyCharacter(c.accepted ? storesByte(c.input, 'a') : failsByte(c.input, kSyntax));
    }
}

// ---------------------------------------------------------------------------------------
// Calls in sequence over one input

struct Step {
    char kind;  // 'n' parseNumber, 'c' parseCharacter
    ReadStatus status;
    double number = kNumberBefore;
    char character = kCharacterBefore;
};

void verifySequence(InputLines& input, std::initializer_list<Step> steps) {
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("call " + std::to_string(++index));
        if (step.kind == 'n') {
            double target = kNumberBefore;
            EXPECT_EQ(parseNumber(input, target), step.status);
            expectSameDouble(target, step.number);
        } else {
            char target = kCharacterBefore;
            EXPECT_EQ(parseCharacter(input, target), step.status);
            EXPECT_EQ(target, step.character);
        }
    }
}

constexpr ReadStatus kStored = ReadStatus::stored;
constexpr ReadStatus kUnchanged = ReadStatus::unchanged;

// Each call starts on a new line: the rest of the answer's line is never read, blank
// lines are passed over, and a quoted text across lines ends the call on its last line.
const std::string kTypedAhead =
    "150 200\n"
    "2.5, 3\n"
    "\n"
    "   \t\n"
    "Y N\n"
    "'multi\n"
    "line' 99\n"
    ",\n"
    "'a''\n"
    "''b' 5\n"
    "/ 6\n"
    "3*\n"
    "7";

TEST(ParseSequence, EachCallStartsOnANewLine) {
    InputLines input = inputFromBytes(kTypedAhead);
    verifySequence(input, {{'n', kStored, 150.0},
                           {'n', kStored, 2.5},
                           {'c', kStored, kNumberBefore, 'Y'},
                           {'c', kStored, kNumberBefore, 'm'},
                           {'n', kUnchanged},
                           {'c', kStored, kNumberBefore, 'a'},
                           {'n', kUnchanged},
                           {'c', kUnchanged},
                           {'n', kStored, 7.0},
                           {'n', kEndOfFile},
                           {'c', kEndOfFile}});
}

// ---------------------------------------------------------------------------------------
// Reading from a file descriptor

// A pipe whose write end a thread feeds in small pieces, so that lines arrive split
// across reads.
class PipeInput {
public:
    explicit PipeInput(std::string bytes) {
        std::signal(SIGPIPE, SIG_IGN);  // a write to a closed pipe fails instead of killing us
        int ends[2];
        if (::pipe(ends) != 0) ADD_FAILURE() << "pipe failed";
        readEnd_ = ends[0];
        writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            constexpr std::size_t kPiece = 1000;
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t put =
                    ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
                if (put <= 0) break;
                at += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        lines.fd = readEnd_;
    }
    ~PipeInput() {
        // Closed first, so that a writer still blocked on a full pipe (a test that stopped
        // reading early) fails its write instead of hanging the join.
        ::close(readEnd_);
        writer_.join();
    }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;

    InputLines lines;

private:
    int readEnd_ = -1;
    std::thread writer_;
};

TEST(InputLinesFromDescriptor, SplitsLinesLikeBytesInMemory) {
    const std::string bytes = "\r\n1.5\r\r\n'\r\nb'\n\0Z\nyes\n \n-2"s;
    PipeInput pipe(bytes);
    InputLines memory = inputFromBytes(bytes);
    for (InputLines* input : {&pipe.lines, &memory}) {
        SCOPED_TRACE(input == &memory ? "memory" : "pipe");
        verifySequence(*input, {{'n', kStored, 1.5},
                                {'c', kStored, kNumberBefore, 'b'},
                                {'c', kStored, kNumberBefore, '\0'},
                                {'c', kStored, kNumberBefore, 'y'},
                                {'n', kStored, -2.0},
                                {'n', kEndOfFile}});
    }
}

TEST(InputLinesFromDescriptor, RefusedReadIsAReadFailure) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    InputLines input;
    input.fd = ends[1];  // the write end cannot be read
    double number = kNumberBefore;
    EXPECT_EQ(parseNumber(input, number), ReadStatus::readFailure);
    expectSameDouble(number, kNumberBefore);
    ::close(ends[0]);
    ::close(ends[1]);
}

// Lines of any length: no fixed buffer cuts or truncates them.
TEST(InputLinesFromDescriptor, MegabyteLines) {
    constexpr std::size_t kMegabyte = 1 << 20;
    const std::string zeros(kMegabyte, '0');
    const std::string blanks(kMegabyte, ' ');
    const std::string letters(kMegabyte, 'y');
    const std::string bytes = zeros + "1.5\n" +  // leading zeros
                              "1" + zeros + "e-" + std::to_string(kMegabyte) + "\n" + "0." + zeros +
                              "25e" + std::to_string(kMegabyte) + "\n" + blanks + "42" + blanks +
                              "\n" +                                // blanks around
                              "Y" + letters + "\n" +                // text over 2048
                              "'" + letters + "'\n" + "1" + zeros;  // too large
    PipeInput pipe(bytes);
    verifySequence(pipe.lines, {{'n', kStored, 1.5},
                                {'n', kStored, 1.0},
                                {'n', kStored, 0.25},
                                {'n', kStored, 42.0},
                                {'c', ReadStatus::syntaxError},
                                {'c', ReadStatus::syntaxError},
                                {'n', ReadStatus::conversionError}});
}

// ---------------------------------------------------------------------------------------
// The console form

TEST(ReadNumberDeathTest, EndOfConsoleInputEndsTheRunWith24) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int endOfInput = ::open("/dev/null", O_RDONLY);
            ::dup2(endOfInput, STDIN_FILENO);
            resetConsoleInput();
            double target = 0;
            readNumber(target);
        },
        ::testing::ExitedWithCode(24),
        "^rolldamp: severe \\(24\\): end-of-file during read, unit -4, file CONIN\\$\r\n"
        "(.|\r|\n)*readNumber");
}

}  // namespace
