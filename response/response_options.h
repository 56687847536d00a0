#pragma once

#include <optional>

#include "response/response_request.h"

// Reads the command line into a request whose inputs the library accepts, the damping file
// and the scatter table read and checked, the outputs resolved. Returns nothing after
// printing --help or --version to standard output. Throws ResponseUsageError; nothing has
// been written to any output when it does.
std::optional<ResponseRequest> readResponseCommandLine(int argc, const char* const* argv);
