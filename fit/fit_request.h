#pragma once

// What a run of rolldamp-fit is asked to do: what reading the command line gives and
// running the fit (for one ship or a batch) takes.

#include <memory>
#include <optional>

#include "rolldamp/io/cases_reader.h"
#include "rolldamp/io/input_error.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/fit.h"

// A command line rolldamp-fit cannot run: an unknown option, a malformed or meaningless
// value, an unreadable or malformed cases file, two outputs at one file. The message is
// one line naming the option, or the file, line and column, at fault; status 2.
using FitUsageError = rolldamp::io::InputError;

// One run of rolldamp-fit, as the command line asked for it.
struct FitRequest {
    rolldamp::FitInput input;  // for one ship; in a batch, rho and the fit range for every
                               // ship, whose particulars, gm and natural period each row gives
    // One ship's Froude number, as given or of the speed given; its speed is
    // input.particulars.speed. A batch's speed is in its rows.
    double froude = 0.0;
    // The files of one ship, each resolved once, when the command line is read: the file
    // the checks looked at is the file written. No report when a file goes to standard
    // output in its place.
    std::optional<rolldamp::io::OutputTarget> report;
    std::optional<rolldamp::io::OutputTarget> json;
    std::optional<rolldamp::io::OutputTarget> hydroDyn;
    std::optional<rolldamp::io::OutputTarget> matrix;
    std::unique_ptr<rolldamp::io::CasesReader> cases;  // set: a batch, its header read
    rolldamp::io::OutputTarget output;                 // the batch's CSV, resolved once
};
