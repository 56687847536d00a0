#pragma once

#include <optional>

#include "decay/decay_request.h"

// Reads the command line into a request whose settings and ship the analysis accepts.
// Returns nothing after printing --help or --version to standard output. Throws
// DecayUsageError; nothing has been read or written when it does.
std::optional<DecayRequest> readDecayCommandLine(int argc, const char* const* argv);
