#pragma once

// What the end-to-end tests of the tools share: command lines built from named ships, the
// program run, and the CSV, lines and folders it leaves, read back.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/damping.h"
#include "tests/support/child_process.h"
#include "tests/support/named_ships.h"

using Arguments = std::vector<std::string>;

// The tools' options of a ship's particulars, named as the library names them; without
// roll and period for rolldamp-fit, which sets them itself.
Arguments optionsOf(const rolldamp::Particulars& ship, bool withRollAndPeriod = true);

// The arguments with the value of each option of `options` (pairs of name and value)
// replaced where it has one, and the pair added where not.
Arguments withOptions(Arguments arguments, const Arguments& options);

// Runs program with the arguments, the bytes of input on standard input, in workDir (empty:
// here).
ProgramOutcome runTool(const std::string& program, const Arguments& arguments,
                       std::string_view input = {}, const std::string& workDir = {});

// The text's lines without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// The fields of a line between separators; a separator at the end ends an empty field.
std::vector<std::string> splitFields(const std::string& line, char separator);

// The double that the whole text reads as; a test failure when it reads as none.
double parseDouble(const std::string& text);

// A CSV of plain fields as the tools write them: a header, then rows of the same width.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    bool hasColumn(const std::string& name) const;
    std::size_t column(const std::string& name) const;
    const std::string& text(std::size_t row, const std::string& name) const;
    double number(std::size_t row, const std::string& name) const;
};
Csv parseCsv(const std::string& text);

// Every entry of a folder, hidden ones (the tools' temporary files) included, in order.
std::vector<std::string> folderEntries(const std::string& path);
