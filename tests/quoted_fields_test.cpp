// The one field splitter of the cases files and the roll decay records. The expected
// fields are read off each line by hand, by RFC 4180's quoting (a quoted field may hold the
// separator, "" stands for a quote) and the readers' own rule that blanks around a field
// are not part of it.

#include "rolldamp/io/quoted_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using rolldamp::io::FieldError;
using rolldamp::io::fieldErrorText;
using rolldamp::io::splitQuotedFields;

struct SplitCase {
    const char* what;
    std::string_view line;
    char separator;
    std::vector<std::string_view> fields;  // as split, when error is None
    FieldError error = FieldError::None;
};

const SplitCase kSplitCases[] = {
    {"commas, blanks around fields", " lpp , 1.5,\t2 ", ',', {"lpp", "1.5", "2"}},
    {"empty fields between and after commas", "1,,3,", ',', {"1", "", "3", ""}},
    {"an empty line is one empty field", "", ',', {""}},
    {"a quoted comma and a doubled quote", R"("Time, [s]","say ""roll""")", ',', {"Time, [s]", R"(say ""roll"")"}},
    {"blanks after a closing quote", "\"a\"  ,\"b\"\t", ',', {"a", "b"}},
    {"tabs: blanks inside a field stay", "Time [s]\tRoll [deg]\t 3 ", '\t', {"Time [s]", "Roll [deg]", "3"}},
    {"tabs: a blank after a quote, then the tab", "\"t\" \t\"roll\"", '\t', {"t", "roll"}},
    {"tabs: an empty field between two", "1\t\t3", '\t', {"1", "", "3"}},
    {"tabs: an empty first field", "\t 3", '\t', {"", "3"}},
    {"blanks: any run of blanks and tabs separates", "  0.1 \t  20.3  ", ' ', {"0.1", "20.3"}},
    {"blanks: a quoted name holds a blank", R"("Time [s]"  "Roll [deg]")", ' ', {"Time [s]", "Roll [deg]"}},
    {"blanks: an empty line has no field", "   ", ' ', {}},
    {"an unclosed quote", R"(1,"roll)", ',', {}, FieldError::UnclosedQuote},
    {"a doubled quote closes nothing", R"("roll"")", ',', {}, FieldError::UnclosedQuote},
    {"text after a closing quote", R"("roll"x,2)", ',', {}, FieldError::TextAfterQuote},
    {"tabs: text after a closing quote", "\"roll\" x\t2", '\t', {}, FieldError::TextAfterQuote},
    {"blanks: a quote runs into text", R"("roll"deg 2)", ' ', {}, FieldError::TextAfterQuote},
};

TEST(QuotedFields, SplitAsExportedBySpreadsheetsAndLoggers) {
    std::vector<std::string_view> fields{"left from before"};
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        const FieldError error = splitQuotedFields(c.line, c.separator, fields);
        EXPECT_EQ(error, c.error) << fieldErrorText(error);
        if (c.error == FieldError::None) {
            EXPECT_EQ(fields, c.fields);
        }
    }
}

}  // namespace
