/*
 * Turns text and refused values into message text. escapeForMessage walks the input one UTF-8
 * character at a time: it copies valid printable sequences, writes control and invalid bytes as
 * escapes, and stops with "..." once a character limit is reached. quoteForMessage wraps that in
 * single quotes with a limit of 60 characters. The refusal helpers build phrases such as "shown
 * refused: name reason" from a NonPhysicalValue, formatting a double through shortestText.
 */
#include "rolldamp/io/message_text.h"

#include "rolldamp/number_text.h"

namespace rolldamp::io {

namespace {

constexpr std::size_t kMaxQuotedCharacters = 60;

// The length of the UTF-8 sequence at the start of text, or 0 if it is not one.
std::size_t utf8SequenceLength(std::string_view text) {
    // Precondition: text is not empty, which escapeForMessage ensures. Lead bytes 0x80 to 0xC1 and
    // 0xF5 to 0xFF never start a valid sequence and fall through to return 0.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned codePoint = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text counts as invalid, so its lead byte is escaped on
    // its own.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below the minimum 0x800), values past
    // U+10FFFF and UTF-16 surrogate halves.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Each nibble indexes kHex, so byte 0x1B becomes "\x1B".
void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
    }
}

}  // namespace

std::string escapeForMessage(std::string_view text, std::size_t maxCharacters) {
    std::string quoted;
    std::size_t characters = 0;
    while (!text.empty()) {
        // The limit is checked before the next character is read, so "..." appears only when text
        // remains; text of exactly maxCharacters characters gets no mark.
        if (characters == maxCharacters) {
            quoted += "...";
            break;
        }
        const std::size_t length = utf8SequenceLength(text);
        const auto byte = static_cast<unsigned char>(text[0]);
        // An escaped byte counts as one character, as a whole multibyte sequence does, so the
        // limit counts shown characters rather than bytes. DEL and C0 controls are escaped even
        // though they are valid UTF-8.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            appendEscaped(quoted, byte);
            text.remove_prefix(1);
        } else {
            quoted.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++characters;
    }
    return quoted;
}

std::string quoteForMessage(std::string_view text) {
    return "'" + escapeForMessage(text, kMaxQuotedCharacters) + "'";
}

// Line breaks become spaces and trailing spaces are dropped, so "bad value\n" gives "bad value".
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string refusalText(const rolldamp::NonPhysicalValue& refused) {
    return std::string(refused.name) + ' ' + std::string(refused.reason);
}

std::string refusedValueText(std::string_view shown, const rolldamp::NonPhysicalValue& refused) {
    return std::string(shown) + " refused: " + refusalText(refused);
}

std::string refusedValueText(double value, const rolldamp::NonPhysicalValue& refused) {
    return refusedValueText(rolldamp::shortestText(value), refused);
}

// With nothing shown, the result is only "--name: reason"; otherwise it is "--name: shown refused:
// name reason".
std::string optionRefusalText(std::string_view shown, const rolldamp::NonPhysicalValue& refused) {
    const std::string option = "--" + std::string(refused.name) + ": ";
    if (shown.empty()) return option + std::string(refused.reason);
    return option + refusedValueText(shown, refused);
}

}  // namespace rolldamp::io
