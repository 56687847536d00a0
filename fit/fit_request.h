#pragma once

// What a run of rolldamp-fit is asked to do: what reading the command line gives and
// running the fit (for one ship or a batch) takes.

#include <memory>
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
