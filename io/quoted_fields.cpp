/*
 * Splits one line into fields, either on a single separator character or, when the separator is a
 * space, on runs of blanks. A field may be enclosed in double quotes, and a doubled quote does not
 * close it. The fields are views into line, so quoted fields keep their doubled quotes undecoded
 * and line must outlive them. Errors report an unclosed quote or text after a closing quote, and
 * fieldErrorText gives their wording.
 */
#include "rolldamp/io/quoted_fields.h"

#include <algorithm>

#include "rolldamp/io/value_set.h"

namespace rolldamp::io {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The end of the quoted field opening at `open`: its closing quote, "" being no close.
std::size_t closingQuote(std::string_view line, std::size_t open) {
    std::size_t close = open + 1;
    while (true) {
        close = line.find('"', close);
        // A quote followed by another quote is an escaped quote and is skipped by two. A quote in
        // the last position always closes the field.
        if (close == std::string_view::npos || close + 1 == line.size() || line[close + 1] != '"') return close;
        close += 2;
    }
}

}  // namespace

FieldError splitQuotedFields(std::string_view line, char separator, std::vector<std::string_view>& fields) {
    fields.clear();
    const bool blankSeparated = separator == ' ';
    std::size_t at = 0;
    while (true) {
        // A tab separator is not skipped as a blank: an empty field between two tabs stays
        // a field, or the columns after it would shift by one.
        while (at < line.size() && isBlank(line[at]) && (blankSeparated || line[at] != separator)) ++at;
        // With blank separation, trailing blanks end the line without an empty field. With any
        // other separator an empty tail still yields one empty field, so "a," gives "a" and "".
        if (blankSeparated && at == line.size()) return FieldError::None;
        std::size_t next = 0;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = closingQuote(line, at);
            if (close == std::string_view::npos) return FieldError::UnclosedQuote;
            fields.push_back(line.substr(at + 1, close - at - 1));
            next = close + 1;
            if (!blankSeparated)
                while (next < line.size() && isBlank(line[next]) && line[next] != separator) ++next;
            // After the closing quote only blanks may come before the separator, so "x" ,y is
            // accepted but "x"y is refused.
            if (next < line.size() && line[next] != separator && !(blankSeparated && isBlank(line[next])))
                return FieldError::TextAfterQuote;
        } else if (blankSeparated) {
            next = at;
            while (next < line.size() && !isBlank(line[next])) ++next;
            fields.push_back(line.substr(at, next - at));
        } else {
            // find returns npos when no separator remains, and the clamp to the line's end lets
            // the last field run to the end. Unquoted fields lose their surrounding blanks.
            next = std::min(line.find(separator, at), line.size());
            fields.push_back(trimBlanks(line.substr(at, next - at)));
        }
        if (next >= line.size()) return FieldError::None;
        at = next + 1;
    }
}

std::string_view fieldErrorText(FieldError error) {
    switch (error) {
        case FieldError::None:
            break;
        case FieldError::UnclosedQuote:
            return "a quote that is not closed on this line";
        case FieldError::TextAfterQuote:
            return "text after a closing quote";
    }
    // FieldError::None has no text and gives an empty view.
    return {};
}

}  // namespace rolldamp::io
