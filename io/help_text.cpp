/*
 * Builds the tools' help paragraphs from the input table, so option and column names come from
 * rolldamp::nameOf rather than being typed in by hand. columnList and optionExample join names and
 * values into short phrases, and wrapText greedily breaks a paragraph into lines. Each shared
 * paragraph is assembled from these pieces and then wrapped to kHelpWidth.
 */
#include "rolldamp/io/help_text.h"

namespace rolldamp::io {

std::string columnList(std::span<const CasesColumn> columns) {
    std::string required, optional;
    for (const CasesColumn& column : columns) {
        // Each name goes to one of two lists, and a comma is added only before a name that is not
        // the list's first.
        std::string& list = column.required ? required : optional;
        (list += list.empty() ? "" : ",") += column.name;
    }
    // With no optional columns the phrase ends at the required ones, with no "and, optionally"
    // tail.
    if (optional.empty()) return required;
    return required + " and, optionally, " + optional;
}

std::string optionExample(
    std::initializer_list<std::pair<rolldamp::Input, std::string_view>> optionsAndValues) {
    std::string text;
    for (const auto& [input, value] : optionsAndValues) {
        if (!text.empty()) text += ' ';
        ((text += "--") += rolldamp::nameOf(input)) += ' ';
        text += value;
    }
    return text;
}

std::string wrapText(std::string_view paragraph, std::size_t width) {
    std::string text, line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        // Words are split at single spaces, so a run of spaces yields empty words, which are
        // skipped below.
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(start, end - start);
        // At the last word end equals size, so start becomes size + 1 and the loop stops.
        start = end + 1;
        if (word.empty()) continue;
        // A line breaks only when it already holds a word, so a word longer than width stands
        // alone. With width 10 and line "abc", adding "defghij" needs 3 + 1 + 7 = 11 characters,
        // so "abc" is emitted first.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            text += line + '\n';
            line.clear();
        }
        (line += line.empty() ? "" : " ") += word;
    }
    // The last line is returned without a trailing newline.
    return text + line;
}

namespace {

std::string option(rolldamp::Input input) { return "--" + std::string(rolldamp::nameOf(input)); }

}  // namespace

std::string optionRulesHelp(std::optional<rolldamp::Input> valuesExample) {
    const std::string negative = option(Input::OGOverD);
    // The clause about VALUES lists appears only when an example input is given.
    return wrapText("Each option is given once at most: a repeated option is refused" +
                    (valuesExample ? " (a VALUES option takes its values as one list: " +
                                         option(*valuesExample) + " 5,10)"
                                   : std::string()) +
                    ". A negative number is a value: " + negative + " -0.3 or " + negative +
                    "=-0.3.");
}

std::string valuesHelp() {
    return wrapText(
        "VALUES: a number (10), a comma list (5,10,15), an inclusive range start:stop:step "
        "(5:30:5), or a list of both (0,2:10:2). Ranges are decimal: value k is start + k * step "
        "as if typed, and stop is included when it lies on the grid.");
}

std::string speedHelp() {
    return wrapText("The speed ahead is " + option(Input::Speed) + " U [m/s] or " +
                    option(Input::Froude) +
                    " Fn = U / sqrt(g Lpp), not both; a Froude number becomes a speed with "
                    "Lpp. 0 is the ship at rest; a negative value (astern) is refused.");
}

std::string outputFilesHelp(std::string_view note) {
    return wrapText("An output FILE of - is standard output (" + std::string(note) +
                    "). Files are written through symbolic links, with their mode, and "
                    "replaced only when the run succeeds.");
}

std::string exitStatusHelp(std::string_view inputs) {
    return wrapText(
        "Exit status: 0 done, 1 an output could not be written, 2 bad command line, "
        "value or " +
        std::string(inputs) + " (nothing named is written), 3 internal failure (out of memory).");
}

}  // namespace rolldamp::io
