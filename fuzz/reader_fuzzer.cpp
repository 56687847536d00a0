// Fuzzes typed value reading: arbitrary bytes as console input, read by a sequence of
// number and character reads, as the dialogue issues them. The first byte chooses the
// sequence (bit i set: the i-th read is a character read, cycling every 8 reads); the
// rest is the input.
//
// Every read must end in a stored value, an unchanged target, or a failure numbered 24,
// 59 or 64 (39, a refused read, cannot happen on bytes in memory). It must take whole
// lines only: the blank lines before the value and the line the value is on, and for
// a quoted character text the lines up to its closing mark. Where the first value is
// simple enough to judge here (a plain decimal, a truth value, Inf or NaN, a null value,
// a character), the outcome is checked against the rules directly.

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "textio/typed_input.h"

namespace {

// The input not yet taken as lines.
std::string_view unread(const InputLines& input) {
    return std::string_view(input.buffered).substr(input.taken);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Where the next value sits in the unread input.
struct NextValue {
    std::size_t start = 0;      // its first byte
    std::string_view line;      // the rest of its line from `start`, without LF and CRs
    std::size_t afterLine = 0;  // where the line after it begins (or the input's end)
};

std::optional<NextValue> findNextValue(std::string_view input) {
    std::size_t start = 0;
    while (start < input.size() && isBlank(input[start])) ++start;
    if (start == input.size()) return std::nullopt;
    NextValue next;
    next.start = start;
    const std::size_t lf = input.find('\n', start);
    const std::size_t lineEnd = lf == std::string_view::npos ? input.size() : lf;
    next.afterLine = lf == std::string_view::npos ? input.size() : lf + 1;
    std::size_t contentEnd = lineEnd;
    while (contentEnd > start && input[contentEnd - 1] == '\r') --contentEnd;
    next.line = input.substr(start, contentEnd - start);
    return next;
}

// The value's text up to the first of `terminators`, and the byte that ended it
// ('\n' for the end of the line).
struct Token {
    std::string_view text;
    char end = '\n';
};

Token tokenOf(std::string_view line, std::string_view terminators) {
    const std::size_t end = line.find_first_of(terminators);
    if (end == std::string_view::npos) return {line, '\n'};
    return {line.substr(0, end), line[end]};
}

// A plain decimal: [+-] digits [. digits] [exponent], the exponent being E, D or Q with
// an optionally signed integer, or a sign and an integer without a letter. Returns the
// same number in C syntax, or nothing when the text is not of this form.
std::optional<std::string> plainDecimal(std::string_view text) {
    std::string c;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) c += text[i++];
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) c += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        c += text[i++];
        while (i < text.size() && isDigit(text[i])) c += text[i++], ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i == text.size()) return c;
    const char e = lower(text[i]);
    if (e == 'e' || e == 'd' || e == 'q') {
        ++i;
    } else if (text[i] != '+' && text[i] != '-') {
        return std::nullopt;
    }
    c += 'e';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) c += text[i++];
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) c += text[i++], ++exponentDigits;
    if (exponentDigits == 0 || i != text.size()) return std::nullopt;
    return c;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A byte that can never begin a number, truth value or quoted text: fatal error 59.
bool cannotStartValue(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128) return true;
    if (isLetter(c)) return std::string_view("IiNnTtFf").find(c) == std::string_view::npos;
    if (std::isprint(u) && !std::isalnum(u)) {
        return std::string_view("+-.'\",/*)").find(c) == std::string_view::npos;
    }
    return false;
}

// What the rules say a number read must give, when that is simple to tell.
struct Expected {
    ReadStatus status;
    std::optional<double> value;  // for stored: the value, when known
};

std::optional<Expected> expectedNumber(const NextValue& next) {
    const char first = next.line[0];
    if (first == ',' || first == '/') return Expected{ReadStatus::unchanged, {}};
    if (first == '\'' || first == '"') return Expected{ReadStatus::conversionError, {}};
    const Token token = tokenOf(next.line, " \t,/)*");
    // A repeat count, or a CR inside the line: not judged here.
    if (token.end == '*' || token.text.find('\r') != std::string_view::npos) return {};
    // T or F, or a point and T or F: a truth value, of which only the letter counts.
    const char letter = lower(first == '.' && next.line.size() > 1 ? next.line[1] : first);
    if (letter == 't' || letter == 'f') {
        return Expected{ReadStatus::stored, letter == 't' ? -1.0 : 0.0};
    }
    if (cannotStartValue(first)) return Expected{ReadStatus::syntaxError, {}};
    if (const auto decimal = plainDecimal(token.text)) {
        const double value = std::strtod(decimal->c_str(), nullptr);
        if (std::isinf(value)) return Expected{ReadStatus::conversionError, {}};
        return Expected{ReadStatus::stored, value};
    }
    std::string_view word = token.text;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
    if (equalsIgnoringCase(word, "inf") || equalsIgnoringCase(word, "infinity")) {
        return Expected{ReadStatus::stored, negative ? -HUGE_VAL : HUGE_VAL};
    }
    if (equalsIgnoringCase(word, "nan")) return Expected{ReadStatus::stored, std::nan("")};
    bool allLetters = !word.empty();
    for (char c : word) allLetters = allLetters && isLetter(c);
    if (allLetters && (lower(word[0]) == 'i' || lower(word[0]) == 'n')) {
        return Expected{ReadStatus::conversionError, {}};
    }
    return {};
}

constexpr std::size_t kLongestText = 2048;

std::optional<Expected> expectedCharacter(const NextValue& next) {
    const char first = next.line[0];
    if (first == ',' || first == '/') return Expected{ReadStatus::unchanged, {}};
    if (first == '\'' || first == '"') {
        // Only a text that closes on its own line is judged here: '' stores a blank,
        // a doubled mark stands for the mark.
        const std::string_view line = next.line;
        if (line.size() < 3 || line.size() > kLongestText) return {};
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] != first) continue;
            if (i + 1 < line.size() && line[i + 1] == first) {
                ++i;  // a doubled mark inside the text
                continue;
            }
            // Closed on this line: the first byte of the text, or a blank for ''.
            const char stored = i == 1 ? ' ' : line[1];
            return Expected{ReadStatus::stored, static_cast<double>(stored)};
        }
        return {};
    }
    const Token token = tokenOf(next.line, " \t,/");
    if (token.text.find('*') != std::string_view::npos) return {};  // repeat count
    if (token.text.size() > kLongestText) {
        // Whether a CR inside the line ends the text is not judged here.
        if (token.text.find('\r') != std::string_view::npos) return {};
        return Expected{ReadStatus::syntaxError, {}};
    }
    return Expected{ReadStatus::stored, static_cast<double>(first)};
}

// The first byte of the value after a repeat count ("3*"), if there is one.
char afterRepeatCount(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && isDigit(line[digits])) ++digits;
    if (digits > 0 && digits + 1 < line.size() && line[digits] == '*') return line[digits + 1];
    return line[0];
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool isFailure(ReadStatus status) {
    return status == ReadStatus::endOfFile || status == ReadStatus::syntaxError ||
           status == ReadStatus::conversionError;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t pattern = size > 0 ? data[0] : 0;
    const std::string original(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                               size > 0 ? size - 1 : 0);
    InputLines input = inputFromBytes(original);

    // Targets start from values no read produces, so that any change shows.
    double number = std::bit_cast<double>(std::uint64_t{0x7ff8dead0000beef});
    char character = '\x7f';

    for (unsigned call = 0;; ++call) {
        const std::string before(unread(input));
        FUZZ_CHECK(std::string_view(original).ends_with(before),
                   "the unread input is not what is left of the original");
        const bool readsCharacter = (pattern >> (call % 8)) & 1;
        const double numberBefore = number;
        const char characterBefore = character;

        const ReadStatus status =
            readsCharacter ? parseCharacter(input, character) : parseNumber(input, number);

        FUZZ_CHECK(
            status == ReadStatus::stored || status == ReadStatus::unchanged || isFailure(status),
            "a read ended in a status other than stored, unchanged, 24, 59 or 64");
        if (status != ReadStatus::stored) {
            FUZZ_CHECK(sameBits(number, numberBefore) && character == characterBefore,
                       "a read that stored nothing changed the target");
        }
        if (readsCharacter) {
            FUZZ_CHECK(sameBits(number, numberBefore), "a character read changed the number");
        } else {
            FUZZ_CHECK(character == characterBefore, "a number read changed the character");
        }

        const auto next = findNextValue(before);
        FUZZ_CHECK((status == ReadStatus::endOfFile) == !next.has_value(),
                   "end of file reported although a value was left, or the reverse");
        if (!next) break;

        const auto expected = readsCharacter ? expectedCharacter(*next) : expectedNumber(*next);
        if (expected) {
            FUZZ_CHECK(status == expected->status, "the read ended otherwise than the rules say");
            if (status == ReadStatus::stored && expected->value) {
                if (readsCharacter) {
                    FUZZ_CHECK(character == static_cast<char>(*expected->value),
                               "stored the wrong character");
                } else if (std::isnan(*expected->value)) {
                    FUZZ_CHECK(std::isnan(number), "NaN expected");
                } else {
                    FUZZ_CHECK(number == *expected->value, "stored the wrong number");
                }
            }
        }
        if (isFailure(status)) break;

        // The read took whole lines: up to the end of the value's line, or for a quoted
        // character text possibly further, but always to a line boundary.
        const std::string_view after = unread(input);
        FUZZ_CHECK(std::string_view(before).ends_with(after), "the read put input back");
        const std::size_t taken = before.size() - after.size();
        const char valueStart = afterRepeatCount(next->line);
        const bool quoted = readsCharacter && (valueStart == '\'' || valueStart == '"') &&
                            status == ReadStatus::stored;
        if (quoted) {
            FUZZ_CHECK(taken >= next->afterLine, "a quoted text ended before its line");
            FUZZ_CHECK(taken == before.size() || before[taken - 1] == '\n',
                       "a quoted text left part of a line");
        } else {
            FUZZ_CHECK(taken == next->afterLine,
                       "the read did not take exactly the lines up to its value's line");
        }
    }
    return 0;
}
