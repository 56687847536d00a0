#pragma once

// The fields of one line of a delimited text file, as spreadsheets and data loggers export
// it: the cases files and the roll decay records are split by this one function, so that
// a quoted header or number reads alike in both.

#include <string_view>
#include <vector>

namespace rolldamp::io {

enum class FieldError {
    None,
    UnclosedQuote,   // a quoted field's closing quote is not on the line
    TextAfterQuote,  // something other than blanks between a closing quote and the separator
};

// Splits a line (without its line end) at `separator`: ',' or '\t', or ' ' for any run of
// blanks and tabs. A quoted field ("Time [s]", "1.5") is taken without its quotes, a ""
// inside it being one quote's place (the view keeps both bytes); blanks and tabs around a
// field are not part of it. With ',' or '\t' an empty line is one empty field, with ' ' it
// is none. The views point into `line`; `fields` is cleared first and, on an error, holds
// the fields before it.
FieldError splitQuotedFields(std::string_view line, char separator, std::vector<std::string_view>& fields);

// The error as a message's words: "a quote that is not closed on this line", ...
std::string_view fieldErrorText(FieldError error);

}  // namespace rolldamp::io
