#pragma once

// What a run of rolldamp-decay is asked to do: what reading the command line gives and
// the analysis and its outputs take.

#include <optional>
#include <string>
#include <vector>

#include "rolldamp/io/decay_file.h"
#include "rolldamp/io/input_error.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/decay.h"

// A command line, a record file or a condition rolldamp-decay cannot analyse: the message
// is one line naming the option, the file and line, or the condition at fault; status 2.
using DecayUsageError = rolldamp::io::InputError;

struct DecayRequest {
    std::vector<std::string> files;  // the records of one condition, "-" standard input
    rolldamp::io::DecayColumnChoice columns;
    rolldamp::DecaySettings settings;
    std::optional<rolldamp::DecayShip> ship;  // with --gm and the particulars
    // Each resolved once, when the command line is read: the file checked is the file
    // written. No report when a file goes to standard output in its place.
    std::optional<rolldamp::io::OutputTarget> report;
    std::optional<rolldamp::io::OutputTarget> json;
    std::optional<rolldamp::io::OutputTarget> hydroDyn;
    std::optional<rolldamp::io::OutputTarget> svg;
};
