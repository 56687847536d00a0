/*
 * Turns a ship's particulars into option pairs, runs a tool with them in a child process, and
 * reads back what it leaves: lines, fields, numbers, a CSV table and a folder's sorted entries.
 * Reading helpers report malformed text through gtest expectations and go on with a fallback value
 * instead of stopping the test.
 */
#include "tests/support/tool_runs.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "rolldamp/number_text.h"

Arguments optionsOf(const rolldamp::Particulars& ship, bool withRollAndPeriod) {
    Arguments arguments;
    // A ship without bilge keels stops at kFirstBilgeKeelInput, so none of the inputs from that
    // index on get an option.
    const std::size_t count =
        ship.hasBilgeKeels ? rolldamp::kParticularCount : rolldamp::kFirstBilgeKeelInput;
    for (std::size_t i = 0; i < count; ++i) {
        const rolldamp::Input input = rolldamp::kInputs[i].input;
        if (!withRollAndPeriod && (input == rolldamp::Input::Roll || input == rolldamp::Input::Period))
            continue;
        arguments.push_back("--" + std::string(rolldamp::kInputs[i].name));
        // kParticularFields[i] is the member of Particulars for kInputs[i]; its value is written
        // with shortestText.
        arguments.push_back(rolldamp::shortestText(ship.*rolldamp::kParticularFields[i]));
    }
    return arguments;
}

Arguments withOptions(Arguments arguments, const Arguments& options) {
    // An odd last element of options, a name without a value, is ignored.
    for (std::size_t i = 0; i + 1 < options.size(); i += 2) {
        std::size_t at = 0;
        while (at < arguments.size() && arguments[at] != options[i]) ++at;
        // Only the first match is replaced; a name found as the last argument gets a new pair
        // appended. Example: {--Lpp,100,--Cb,0.7} with {--Cb,0.65,--Tw,12} gives
        // {--Lpp,100,--Cb,0.65,--Tw,12}.
        if (at + 1 < arguments.size()) {
            arguments[at + 1] = options[i + 1];
        } else {
            arguments.push_back(options[i]);
            arguments.push_back(options[i + 1]);
        }
    }
    return arguments;
}

ProgramOutcome runTool(const std::string& program, const Arguments& arguments,
                       std::string_view input, const std::string& workDir) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.workDir = workDir;
    ChildProcess child(argv, options);
    child.writeInput(input);
    return child.finish();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each LF, keeps a last line without one, and adds no empty line after a final
    // LF; a CR stays in the line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        // At npos, end - start still reaches the line's end; "a,,b," gives a, an empty field, b
        // and an empty field.
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

double parseDouble(const std::string& text) {
    // NaN stays the result when from_chars reads no number, since it leaves value unchanged then.
    double value = std::nan("");
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "'" << text << "'";
    return value;
}

bool Csv::hasColumn(const std::string& name) const {
    return std::find(header.begin(), header.end(), name) != header.end();
}

std::size_t Csv::column(const std::string& name) const {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    // A missing column fails the test and falls back to column 0, so the caller reads the first
    // field.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

const std::string& Csv::text(std::size_t row, const std::string& name) const {
    return rows.at(row).at(column(name));
}

double Csv::number(std::size_t row, const std::string& name) const {
    SCOPED_TRACE("column " + name + " row " + std::to_string(row));
    return parseDouble(text(row, name));
}

Csv parseCsv(const std::string& text) {
    Csv csv;
    std::size_t start = 0;
    // Text after the last LF fails the test and is dropped; empty text gives a Csv with no header.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "last line without a line end";
        if (end == std::string::npos) break;
        std::vector<std::string> fields = splitFields(text.substr(start, end - start), ',');
        if (csv.header.empty()) {
            csv.header = std::move(fields);
        } else {
            // A row of the wrong width fails the check but is still kept.
            EXPECT_EQ(fields.size(), csv.header.size()) << "row " << csv.rows.size();
            csv.rows.push_back(std::move(fields));
        }
        start = end + 1;
    }
    return csv;
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // readdir returns entries in no fixed order, so they are sorted for comparison with expected
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}
