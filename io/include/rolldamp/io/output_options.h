#pragma once

// The outputs a command line names, resolved once for every tool, so that the file the
// checks looked at is the file written and every tool refuses the same mistakes: two
// outputs at one file (only the last written would be left), an output at standard output
// where the tool's own text goes, and an output over a file the run reads.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rolldamp/io/cases_reader.h"
#include "rolldamp/io/output_file.h"

namespace rolldamp::io {

// An output option: the command line layer registers it (io/cli_arguments.h) and sets its
// path as typed, empty when the option is not given.
struct OutputOption {
    std::string_view name;                // "--json"
    std::optional<OutputTarget>* target;  // set to the resolved file when given
    std::string_view help = {};           // its line in --help
    std::string_view alias = {};          // a short name too: "-o"
    std::string path = {};
};

// The tool's own text, written to standard output unless an output option is given that
// takes its place there. A text that gives way (a report) is left out when an output goes to
// standard output; one that does not (the sweep's CSV) refuses such an output.
struct StandardOutputText {
    std::string_view what;                // "the report", "the CSV"
    std::optional<OutputTarget>* target;  // set to standard output when the text goes there
    std::string_view remedy;              // empty: gives way; else the hint when refused
};

// What the run reads, which no output may destroy: a cases file, read to its end before a
// replaced output takes its place (so only an output written in place over it is refused),
// and record files, which no output may be by any name, replaced or not.
struct ReadFiles {
    const CasesReader* cases = nullptr;
    std::span<const std::string> records = {};  // "-": standard input
};

// Resolves every output given, once, in the table's order, and the standard output of the
// tool's text (text may be null: the tool has none). Throws InputError naming the options:
// "--json and --matrix name the same file 'out.txt'", "--json 'x' is standard output, where
// the report goes; give --json - to write it there instead of the report", "'x' is the cases
// file, which would be overwritten while it is read", "--json 'x' is the record file 'r',
// which would be lost; write it to another file"; OutputError for a loop of symbolic links.
void resolveOutputs(std::span<const OutputOption> outputs, const StandardOutputText* text,
                    const ReadFiles& read = {});

}  // namespace rolldamp::io
