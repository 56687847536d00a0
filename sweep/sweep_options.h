#pragma once

#include <optional>

#include "rolldamp/io/input_error.h"
#include "sweep/sweep_run.h"

// A command line the sweep cannot run: an unknown option, a malformed value, a value
// without physical meaning, an unreadable cases file or one whose header does not fit,
// two outputs at one file, or a sweep too large.
using UsageError = rolldamp::io::InputError;

// Reads the command line into a request, and the header of the cases file it names.
// Returns nothing after printing --help or --version to standard output. Throws
// UsageError; nothing has been written to any output when it does.
std::optional<SweepRequest> readCommandLine(int argc, const char* const* argv);
