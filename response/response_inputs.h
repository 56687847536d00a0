#pragma once

// rolldamp-response's own inputs as typed: the options of rolldamp/response.h's table, the
// damping file and the scatter table.

#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <string>

#include "rolldamp/io/cases_reader.h"
#include "response/response_request.h"

// The text typed for each response option given, and the options registered.
struct ResponseOptions {
    std::map<rolldamp::ResponseInput, std::string> texts;
    std::map<rolldamp::ResponseInput, const CLI::Option*> options;
    bool given(rolldamp::ResponseInput input) const { return options.at(input)->count() > 0; }
};

// "--wave-period": the option of a response input.
std::string optionName(rolldamp::ResponseInput input);

// Registers the options of the response inputs (all but a scatter table's column), each
// under its section of --help.
void addResponseOptions(CLI::App& app, ResponseOptions& options);

// Refuses an option that the run's waves do not take ("--tz is for a sea state ...").
void refuseOptionsOutOfMode(const ResponseOptions& options, ResponseMode mode, bool simulate);

// The waves, the sea state and its settings as typed into the request, checked by the
// library's rules; and the measured damping, typed or from --damping FILE.
void readWaves(const ResponseOptions& options, ResponseRequest& request);
void readSeaState(const ResponseOptions& options, ResponseRequest& request);
void readDamping(const ResponseOptions& options, const std::string& dampingPath,
                 ResponseRequest& request);

// The refusal of a response input as typed, and of the measured damping as typed or read
// from the damping file.
std::string refusalWithOptions(const rolldamp::ResponseRefusal& refusal, const ResponseOptions& options);
std::string refusedDampingText(const rolldamp::ResponseRefusal& refusal, const ResponseOptions& options,
                               const std::string& dampingPath, const rolldamp::ResponseShip& ship);

// "--<name>: <shown> refused: <name> <reason>", or "--<name>: <reason>" with nothing shown.
std::string responseRefusalText(const rolldamp::ResponseRefusal& refusal, const std::string& shown);

// Reads the scatter table (hs, tz, occurrences) into the request, refusing a row the
// library refuses with its file, line and column, and a table without occurrences. Returns
// the reader, read to its end, for the outputs' check against it.
std::unique_ptr<rolldamp::io::CasesReader> readScatter(const std::string& path,
                                                       ResponseRequest& request);
