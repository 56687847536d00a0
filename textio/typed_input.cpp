#include "textio/typed_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "textio/call_stack.h"
#include "textio/fatal_error.h"

namespace {

// ---------------------------------------------------------------------------------------
// Lines

// Bytes asked of the system per read. A console delivers one typed line per read
// whatever the size; a pipe or file fills the chunk.
constexpr std::size_t kReadChunk = 64 * 1024;

enum class LineFetch {
    line,         // a line was taken
    endOfInput,   // no line is left
    readFailure,  // the system refused the read
};

// Appends the next bytes of the descriptor to the buffer, or marks the end of input.
LineFetch readMore(InputLines& input) {
    // Lines already taken are dropped only here, before the buffer grows, so that taking
    // a line never moves the bytes behind it.
    if (input.taken > 0) {
        input.buffered.erase(0, input.taken);
        input.taken = 0;
    }
    const std::size_t held = input.buffered.size();
    input.buffered.resize(held + kReadChunk);
    for (;;) {
        const ssize_t got = ::read(input.fd, input.buffered.data() + held, kReadChunk);
        if (got > 0) {
            input.buffered.resize(held + static_cast<std::size_t>(got));
            return LineFetch::line;
        }
        if (got == 0) {
            input.buffered.resize(held);
            input.endOfInput = true;
            return LineFetch::endOfInput;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard input left non-blocking by whoever started us: wait for bytes as a
            // blocking read would, instead of calling "no bytes yet" a failure.
            pollfd ready{input.fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        input.buffered.resize(held);
        return LineFetch::readFailure;
    }
}

// Takes the bytes from `taken` to `end` as the line and moves past `next`.
std::string_view cutLine(InputLines& input, std::size_t end, std::size_t next) {
    std::string_view line(input.buffered.data() + input.taken, end - input.taken);
    input.taken = next;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The next line of the input. The view stays valid until the next call for this input.
LineFetch takeLine(InputLines& input, std::string_view& line) {
    std::size_t searched = 0;  // bytes after `taken` known to hold no LF
    for (;;) {
        const std::size_t lineFeed = input.buffered.find('\n', input.taken + searched);
        if (lineFeed != std::string::npos) {
            line = cutLine(input, lineFeed, lineFeed + 1);
            return LineFetch::line;
        }
        searched = input.buffered.size() - input.taken;
        if (input.endOfInput || input.fd < 0) {
            input.endOfInput = true;
            if (searched == 0) return LineFetch::endOfInput;
            line = cutLine(input, input.buffered.size(), input.buffered.size());
            return LineFetch::line;
        }
        if (readMore(input) == LineFetch::readFailure) return LineFetch::readFailure;
    }
}

// ---------------------------------------------------------------------------------------
// Finding the value

bool isBlankCharacter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the leading bytes of `text` that are none of `stops` and no blank.
std::size_t lengthBefore(std::string_view text, std::string_view stops) {
    std::size_t length = 0;
    while (length < text.size() && !isBlankCharacter(text[length]) &&
           stops.find(text[length]) == std::string_view::npos) {
        ++length;
    }
    return length;
}

struct ValueStart {
    bool found = false;
    ReadStatus failure = ReadStatus::endOfFile;  // why nothing was found
    std::string_view text;                       // the line from the first non-blank byte on
};

// Takes lines until one holds a non-blank byte: empty and blank lines are passed over.
ValueStart findValue(InputLines& input) {
    for (;;) {
        std::string_view line;
        switch (takeLine(input, line)) {
            case LineFetch::endOfInput:
                return {false, ReadStatus::endOfFile, {}};
            case LineFetch::readFailure:
                return {false, ReadStatus::readFailure, {}};
            case LineFetch::line:
                break;
        }
        std::size_t first = 0;
        while (first < line.size() && isBlankCharacter(line[first])) ++first;
        if (first < line.size()) return {true, ReadStatus::stored, line.substr(first)};
    }
}

// Strips a repeat count ("3*") from the start of `text`. False when no value follows:
// a comma (null value) or a slash first, or a count followed by a blank, a comma, a
// slash or the end of the line. Only the digits and the asterisk make a count; its size
// plays no part, so 0*5 reads 5 like 2*5 does, and 1.5*2 has no count at all (the number
// 1.5 ends at the asterisk).
bool skipToValue(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits])) ++digits;
    if (digits > 0 && digits < text.size() && text[digits] == '*') {
        text.remove_prefix(digits + 1);
        if (text.empty() || isBlankCharacter(text.front())) return false;
    }
    return text.front() != ',' && text.front() != '/';
}

// ---------------------------------------------------------------------------------------
// Numbers

// Why a number's text is or is not accepted. Each reason states the rule it stands for;
// all but unknownWord are syntax errors.
enum class NumberSyntax {
    valid,                // an optional sign, then digits with an optional exponent, or a word
    illegalCharacter,     // only digits, + - . and the letters D E Q I N can make a number
    secondPoint,          // the digits hold at most one decimal point
    pointInExponent,      // the exponent is an integer
    misplacedExponent,    // an exponent letter follows a digit: not first, not after a sign
    secondExponent,       // one exponent: no second letter, no sign after exponent digits
    twoSigns,             // a sign never directly follows a sign
    trailingSign,         // a sign is followed by digits
    noDigits,             // at least one digit: a sign or a point alone is not a number
    misplacedWordLetter,  // I and N only begin a word: first, or first after a sign
    unknownWord,          // a word beginning with I or N must be Inf, Infinity or NaN
};

enum class NumberKind { finite, infinity, notANumber };

// The parts of a number's text, or why the text is not a number.
struct NumberScan {
    NumberSyntax reason = NumberSyntax::valid;
    std::size_t position = 0;  // the offending byte; the text's length when it ends too soon
    bool negative = false;
    NumberKind kind = NumberKind::finite;
    std::string_view mantissa;  // digits with at most one point
    bool exponentNegative = false;
    std::string_view exponentDigits;  // empty for no exponent, and for "1e" (read as 1e0)
};

NumberScan rejected(NumberSyntax reason, std::size_t position) {
    NumberScan scan;
    scan.reason = reason;
    scan.position = position;
    return scan;
}

bool isSign(char c) { return c == '+' || c == '-'; }

bool isExponentLetter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

bool isWordLetter(char c) { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }

bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] + 32) : text[i];
        if (c != lowerWord[i]) return false;
    }
    return true;
}

NumberScan scanWord(NumberScan scan, std::string_view word, std::size_t start) {
    if (equalsIgnoringCase(word, "inf") || equalsIgnoringCase(word, "infinity")) {
        scan.kind = NumberKind::infinity;
    } else if (equalsIgnoringCase(word, "nan")) {
        scan.kind = NumberKind::notANumber;
    } else {
        return rejected(NumberSyntax::unknownWord, start);
    }
    return scan;
}

// Checks the text of a number, which holds no separator, and splits it into its parts.
// The first byte that breaks a rule decides the reason.
NumberScan scanNumber(std::string_view text) {
    enum class Part { start, mantissa, exponentLetter, exponentSign, exponentDigits };
    NumberScan scan;
    std::size_t i = 0;
    if (i < text.size() && isSign(text[i])) {
        scan.negative = text[i] == '-';
        ++i;
    }
    if (i < text.size() && isWordLetter(text[i])) return scanWord(scan, text.substr(i), i);

    const std::size_t mantissaStart = i;
    std::size_t mantissaEnd = text.size();
    std::size_t exponentStart = text.size();
    std::size_t digitCount = 0;
    bool seenPoint = false;
    Part part = Part::start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (part == Part::start || part == Part::mantissa) {
                part = Part::mantissa;
                ++digitCount;
            } else {
                if (part != Part::exponentDigits) exponentStart = i;
                part = Part::exponentDigits;
            }
        } else if (c == '.') {
            if (seenPoint) return rejected(NumberSyntax::secondPoint, i);
            if (part != Part::start && part != Part::mantissa) {
                return rejected(NumberSyntax::pointInExponent, i);
            }
            seenPoint = true;
            part = Part::mantissa;
        } else if (isSign(c)) {
            if (i > 0 && isSign(text[i - 1])) return rejected(NumberSyntax::twoSigns, i);
            if (part == Part::exponentDigits) return rejected(NumberSyntax::secondExponent, i);
            if (digitCount == 0) return rejected(NumberSyntax::noDigits, i);  // ".+5"
            if (part == Part::mantissa) mantissaEnd = i;
            scan.exponentNegative = c == '-';
            part = Part::exponentSign;
        } else if (isExponentLetter(c)) {
            if (part == Part::start || digitCount == 0) {
                return rejected(NumberSyntax::misplacedExponent, i);
            }
            if (part != Part::mantissa) return rejected(NumberSyntax::secondExponent, i);
            mantissaEnd = i;
            part = Part::exponentLetter;
        } else if (isWordLetter(c)) {
            return rejected(NumberSyntax::misplacedWordLetter, i);
        } else {
            return rejected(NumberSyntax::illegalCharacter, i);
        }
    }
    if (!text.empty() && isSign(text.back())) {
        return rejected(NumberSyntax::trailingSign, text.size() - 1);
    }
    if (digitCount == 0) return rejected(NumberSyntax::noDigits, text.size());
    // An exponent letter with nothing after it ("1e") has an obvious meaning, exponent 0,
    // and is none of the forms that are refused, so it is read as the digits alone.
    scan.mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
    if (exponentStart < text.size()) scan.exponentDigits = text.substr(exponentStart);
    return scan;
}

ReadStatus statusOf(NumberSyntax reason) {
    switch (reason) {
        case NumberSyntax::valid:
            return ReadStatus::stored;
        case NumberSyntax::unknownWord:
            return ReadStatus::conversionError;
        default:
            return ReadStatus::syntaxError;
    }
}

// Exponent digits beyond this saturate. Far larger than any decimal exponent a held
// mantissa could offset (that would take petabytes of digits), far below the int64_t
// limit, so the sums below cannot overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

std::int64_t saturatedExponent(std::string_view digits, bool negative) {
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value >= kExponentLimit) {
            value = kExponentLimit;
            break;
        }
    }
    return negative ? -value : value;
}

// The power of ten of the leading digit beyond which every value overflows a double
// (DBL_MAX is about 1.8e308), and below which every value rounds to zero (half the
// smallest subnormal is about 2.5e-324). Between the two, the conversion decides.
constexpr std::int64_t kSurelyOverflows = 309;
constexpr std::int64_t kSurelyUnderflows = -325;

// Converts a scanned finite number to the nearest double.
ReadStatus convertNumber(const NumberScan& scan, double& target) {
    // The mantissa as significant digits S and a power of ten: value = S * 10^scale.
    std::string significant;
    std::int64_t integerDigits = -1;  // digits before the point; -1 until the point is seen
    std::int64_t digitCount = 0;
    for (const char c : scan.mantissa) {
        if (c == '.') {
            integerDigits = digitCount;
            continue;
        }
        ++digitCount;
        if (significant.empty() && c == '0') continue;  // leading zeros add nothing
        significant.push_back(c);
    }
    if (integerDigits < 0) integerDigits = digitCount;
    const double zero = scan.negative ? -0.0 : 0.0;
    if (significant.empty()) {
        target = zero;
        return ReadStatus::stored;
    }
    std::int64_t trailingZeros = 0;
    while (significant.back() == '0') {
        significant.pop_back();
        ++trailingZeros;
    }
    const std::int64_t scale = saturatedExponent(scan.exponentDigits, scan.exponentNegative) +
                               integerDigits - digitCount + trailingZeros;
    const std::int64_t leadingPower = scale + static_cast<std::int64_t>(significant.size()) - 1;
    if (leadingPower > kSurelyOverflows) return ReadStatus::conversionError;
    if (leadingPower < kSurelyUnderflows) {
        target = zero;
        return ReadStatus::stored;
    }

    significant.push_back('e');
    significant += std::to_string(scale);
    double value = 0;
    const auto [end, error] =
        std::from_chars(significant.data(), significant.data() + significant.size(), value);
    // from_chars reports a result out of range for overflow and underflow alike and then
    // leaves the value alone; the leading power tells the two apart.
    if (error == std::errc::result_out_of_range) {
        if (leadingPower > 0) return ReadStatus::conversionError;
        value = 0;
    } else if (error != std::errc() || end != significant.data() + significant.size()) {
        return ReadStatus::syntaxError;  // not reached: the text was built from checked digits
    }
    target = scan.negative ? -value : value;
    return ReadStatus::stored;
}

bool isTruthLetter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }

// `text` starts with the first byte of the value (after any repeat count).
ReadStatus parseNumberValue(std::string_view text, double& target) {
    // A truth value: only its first letter counts, so what follows cannot be wrong.
    const std::size_t letter = text.front() == '.' ? 1 : 0;
    if (letter < text.size() && isTruthLetter(text[letter])) {
        target = (text[letter] == 'T' || text[letter] == 't') ? -1.0 : 0.0;
        return ReadStatus::stored;
    }
    if (isQuote(text.front())) return ReadStatus::conversionError;

    const NumberScan scan = scanNumber(text.substr(0, lengthBefore(text, ",/)*")));
    if (scan.reason != NumberSyntax::valid) return statusOf(scan.reason);
    switch (scan.kind) {
        case NumberKind::infinity:
            target = scan.negative ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
            return ReadStatus::stored;
        case NumberKind::notANumber:
            target =
                std::copysign(std::numeric_limits<double>::quiet_NaN(), scan.negative ? -1.0 : 1.0);
            return ReadStatus::stored;
        case NumberKind::finite:
            break;
    }
    return convertNumber(scan, target);
}

// ---------------------------------------------------------------------------------------
// Characters

// The longest text a character answer may be, in bytes.
constexpr std::size_t kMaxTextLength = 2048;

// A quoted text: `text` starts after the opening mark. Two marks in a row stand for one;
// a line end inside adds nothing and the text goes on with the next line. A mark at the
// very end of a line closes the text: pairing it with a mark that opens the next line
// would read into the next answer.
ReadStatus parseQuoted(InputLines& input, std::string_view text, char mark, char& target) {
    std::size_t length = 0;
    char first = ' ';  // an empty text stores a blank
    for (;;) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == mark) {
                if (i + 1 < text.size() && text[i + 1] == mark) {
                    ++i;  // a doubled mark: one mark of the text
                } else {
                    target = first;
                    return ReadStatus::stored;
                }
            }
            if (length == 0) first = text[i];
            if (++length > kMaxTextLength) return ReadStatus::syntaxError;
        }
        switch (takeLine(input, text)) {
            case LineFetch::endOfInput:
                return ReadStatus::syntaxError;
            case LineFetch::readFailure:
                return ReadStatus::readFailure;
            case LineFetch::line:
                break;
        }
    }
}

ReadStatus parseCharacterValue(InputLines& input, std::string_view text, char& target) {
    if (isQuote(text.front())) return parseQuoted(input, text.substr(1), text.front(), target);
    if (lengthBefore(text, ",/") > kMaxTextLength) return ReadStatus::syntaxError;
    target = text.front();
    return ReadStatus::stored;
}

// ---------------------------------------------------------------------------------------
// Console

InputLines standardInputLines() {
    InputLines lines;
    lines.fd = STDIN_FILENO;
    return lines;
}

InputLines& consoleLines() {
    static InputLines lines = standardInputLines();
    return lines;
}

// The one place where a failed read becomes the program's fatal diagnostic.
void endRunOnFailure(ReadStatus status) {
    switch (status) {
        case ReadStatus::stored:
        case ReadStatus::unchanged:
            return;
        case ReadStatus::endOfFile:
            fatalIoError(IoError::endOfFile, consoleInput());
        case ReadStatus::readFailure:
            fatalIoError(IoError::readFailure, consoleInput());
        case ReadStatus::syntaxError:
            fatalIoError(IoError::syntaxError, consoleInput());
        case ReadStatus::conversionError:
            fatalIoError(IoError::conversionError, consoleInput());
    }
}

}  // namespace

InputLines inputFromBytes(std::string bytes) {
    InputLines input;
    input.buffered = std::move(bytes);
    input.endOfInput = true;
    return input;
}

ReadStatus parseNumber(InputLines& input, double& target) {
    ValueStart start = findValue(input);
    if (!start.found) return start.failure;
    if (!skipToValue(start.text)) return ReadStatus::unchanged;
    return parseNumberValue(start.text, target);
}

ReadStatus parseCharacter(InputLines& input, char& target) {
    ValueStart start = findValue(input);
    if (!start.found) return start.failure;
    if (!skipToValue(start.text)) return ReadStatus::unchanged;
    return parseCharacterValue(input, start.text, target);
}

void readNumber(double& target) {
    RoutineScope scope("readNumber");
    endRunOnFailure(parseNumber(consoleLines(), target));
}

void readCharacter(char& target) {
    RoutineScope scope("readCharacter");
    endRunOnFailure(parseCharacter(consoleLines(), target));
}

void resetConsoleInput() { consoleLines() = standardInputLines(); }
