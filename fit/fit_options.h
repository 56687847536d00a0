#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "rolldamp/fit.h"

// A command line rolldamp-fit cannot run: an unknown option, a malformed or meaningless
// value, an unreadable or malformed cases file. The message is one line naming the option,
// or the file, line and column, at fault.
class FitUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One run of rolldamp-fit, as the command line asked for it.
struct FitRequest {
    rolldamp::FitInput input;  // for one ship; in a batch, everything but the particulars,
                               // gm and the natural period, which each row gives
    std::string jsonPath;      // empty: not written; "-": standard output
    std::string hydroDynPath;
    std::string matrixPath;
    std::string casesPath;   // set: a batch, one CSV row per ship of this file ("-": stdin)
    std::string outputPath;  // the batch's CSV; empty or "-": standard output
};

// The file a run writes to standard output instead of the report, if any.
bool writesFileToStandardOutput(const FitRequest& request);

// Reads the command line into a request whose input findInvalidFitInput accepts (for one
// ship). Returns nothing after printing --help or --version to standard output. Throws
// FitUsageError; nothing has been written to any output when it does.
std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv);
