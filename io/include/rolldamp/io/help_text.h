#pragma once

// Pieces of the tools' help texts made from the library's table of inputs, so that a help
// text names an input as the options and columns do.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "rolldamp/io/cases_reader.h"
#include "rolldamp/inputs.h"

namespace rolldamp::io {

// "a,b,c and, optionally, d,e": the required columns, then the optional ones.
std::string columnList(std::span<const CasesColumn> columns);

// "--lpp 100 --lpp-b 6": options with their values, for an example command line.
std::string optionExample(
    std::initializer_list<std::pair<rolldamp::Input, std::string_view>> optionsAndValues);

// The width of the help's text after the options.
inline constexpr std::size_t kHelpWidth = 88;

// The paragraph's words on lines of at most width characters (a longer word alone).
std::string wrapText(std::string_view paragraph, std::size_t width = kHelpWidth);

// The paragraphs every tool's help shares, wrapped, each written once:
// the rule for an option given more than once, and how a negative number is given; with an
// input that takes VALUES, how it lists its values instead;
std::string optionRulesHelp(std::optional<rolldamp::Input> valuesExample);
// how VALUES and their ranges read;
std::string valuesHelp();
// the speed as --speed or --froude;
std::string speedHelp();
// what an output FILE of - means and how files are written, with the tool's note on its
// own text ("the report is then not printed");
std::string outputFilesHelp(std::string_view note);
// the exit statuses, with what the tool reads besides its command line ("cases file").
std::string exitStatusHelp(std::string_view inputs);

}  // namespace rolldamp::io
