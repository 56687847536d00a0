#pragma once

#include <memory>
#include <optional>
#include <string>

#include "io/cases_reader.h"
#include "io/input_error.h"
#include "rolldamp/fit.h"

// A command line rolldamp-fit cannot run: an unknown option, a malformed or meaningless
// value, an unreadable or malformed cases file, two outputs at one file. The message is
// one line naming the option, or the file, line and column, at fault; status 2.
using FitUsageError = rolldamp::io::InputError;

// One run of rolldamp-fit, as the command line asked for it.
struct FitRequest {
    rolldamp::FitInput input;  // for one ship; in a batch, rho and the fit range for every
                               // ship, whose particulars, gm and natural period each row gives
    std::string jsonPath;      // empty: not written; "-": standard output
    std::string hydroDynPath;
    std::string matrixPath;
    std::unique_ptr<rolldamp::io::CasesReader> cases;  // set: a batch, its header read
    std::string outputPath;  // the batch's CSV; empty or "-": standard output
};

// True when one of the files goes to standard output, in place of the report.
bool writesFileToStandardOutput(const FitRequest& request);

// Reads the command line into a request whose input findInvalidFitInput accepts (for one
// ship), and the header of a batch's cases file. Returns nothing after printing --help or
// --version to standard output. Throws FitUsageError; nothing has been written to any
// output when it does.
std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv);
