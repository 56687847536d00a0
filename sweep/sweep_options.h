#pragma once

#include "sweep/sweep_run.h"

#include <optional>
#include <stdexcept>

// A command line the sweep cannot run: an unknown option, a malformed value, an
// unreadable or malformed cases file, or a sweep too large. The message is one line
// that names the option, or the file and line, at fault.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the command line, and the cases file it names, into a request. Returns nothing
// after printing --help or --version to standard output. Throws UsageError; nothing
// has been written to any output when it does.
std::optional<SweepRequest> readCommandLine(int argc, const char* const* argv);
