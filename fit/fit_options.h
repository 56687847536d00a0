#pragma once

#include <optional>

#include "fit/fit_request.h"

// Reads the command line into a request whose input findInvalidFitInput accepts (for one
// ship), and the header of a batch's cases file. Returns nothing after printing --help or
// --version to standard output. Throws FitUsageError; nothing has been written to any
// output when it does.
std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv);
