#pragma once

// What a run of rolldamp-response is asked to do: what reading the command line gives and
// running the response takes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/response.h"

// A command line, damping file or scatter table rolldamp-response cannot use: one line
// naming the option, or the file, line and column, at fault; status 2.
using ResponseUsageError = rolldamp::io::InputError;

// What the waves are: regular waves of given periods, one sea state, or a scatter table of
// sea states.
enum class ResponseMode { RegularWaves, SeaState, Scatter };

struct ResponseRequest {
    ResponseMode mode = ResponseMode::RegularWaves;
    rolldamp::ResponseShip ship;
    double froude = 0.0;  // as given or of the speed given; 0 at rest
    rolldamp::RegularWaves waves;
    rolldamp::SeaState seaState;  // its spectrum and gamma are a scatter table's too
    rolldamp::SeaStateSettings settings;
    std::vector<rolldamp::ScatterRow> scatter;
    std::string scatterName;  // the table's file as messages name it
    // Each resolved once, when the command line is read: the file checked is the file
    // written. csv: the rows of regular waves or of a scatter table; report: a sea state's
    // or a scatter table's, left out when a file goes to standard output in its place.
    std::optional<rolldamp::io::OutputTarget> csv;
    std::optional<rolldamp::io::OutputTarget> report;
    std::optional<rolldamp::io::OutputTarget> json;
    std::optional<rolldamp::io::OutputTarget> svg;
};
