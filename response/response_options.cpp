/*
 * Reads rolldamp-response's command line into a ResponseRequest with CLI11. It registers the ship,
 * response, damping, scatter, simulation and output options, parses them, then settles the mode
 * before reading any file. The ship and the damping file are read and checked together before the
 * waves. The sea state is read before any scatter table. Outputs are resolved last, and the
 * scatter reader is passed along so resolveOutputs sees it.
 */
#include "response/response_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "rolldamp/io/cli_arguments.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_options.h"
#include "response/response_help.h"
#include "response/response_inputs.h"

using rolldamp::ResponseInput;

#ifndef ROLLDAMP_VERSION
// A build without ROLLDAMP_VERSION still compiles, and --version then reports "unknown".
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// The waves: one of regular waves, a sea state and a scatter table.
ResponseMode modeOf(const ResponseOptions& options, bool scatter) {
    const bool regular = options.given(ResponseInput::WavePeriod);
    const bool sea = options.given(ResponseInput::SignificantWaveHeight);
    const std::string period = optionName(ResponseInput::WavePeriod);
    const std::string hs = optionName(ResponseInput::SignificantWaveHeight);
    // The three bools add as integers, so exactly one kind of waves is accepted. None gives a
    // message listing the choices; two or three give one naming them as alternatives.
    if (regular + sea + scatter != 1)
        throw ResponseUsageError(regular + sea + scatter == 0
                                     ? "give the waves: " + period + " (regular waves), " + hs +
                                           " (a sea state) or --scatter FILE (a table of sea states)"
                                     : "give one of " + period + ", " + hs + " and --scatter");
    return regular ? ResponseMode::RegularWaves : sea ? ResponseMode::SeaState : ResponseMode::Scatter;
}

}  // namespace

std::optional<ResponseRequest> readResponseCommandLine(int argc, const char* const* argv) {
    CLI::App app{kResponseDescription, "rolldamp-response"};
    rolldamp::io::setUpTool(app, responseHelpFooter(), std::string("rolldamp-response ") + ROLLDAMP_VERSION);
    rolldamp::io::InputOptions shipOptions;
    rolldamp::io::addInputOptions(app, rolldamp::io::kFitShipOptions, shipOptions);
    ResponseOptions options;
    addResponseOptions(app, options);
    ResponseRequest request;
    std::string dampingPath, scatterPath;
    rolldamp::io::addTextOption(app, "--damping", dampingPath,
                                "read linear_damping and quadratic_damping from rolldamp-fit's or "
                                "rolldamp-decay's JSON",
                                rolldamp::io::kFileType, "Damping");
    rolldamp::io::addTextOption(app, "--scatter", scatterPath, "every sea state of a CSV file hs,tz,occurrences",
                                rolldamp::io::kFileType, "Sea state");
    app.add_flag("--simulate", request.settings.simulate,
                 "simulate the nonlinear roll in time beside the linearisation")
        ->group("Simulation");
    rolldamp::io::OutputOption outputs[] = {
        {"--output", &request.csv, "write the CSV rows to FILE, not to stdout", "-o"},
        {"--json", &request.json, "write every result as JSON to FILE"},
        {"--svg", &request.svg, "draw the roll against the wave period, or the spectra of a sea state"},
    };
    rolldamp::io::addOutputOptions(app, outputs, "Outputs");
    // A false return means --help or --version was printed, so no request is built.
    if (!rolldamp::io::parseCommandLine<ResponseUsageError>(app, argc, argv)) return std::nullopt;

    const rolldamp::io::TypedInputs typed = rolldamp::io::typedInputs(shipOptions);
    // The mode is fixed first, so that options foreign to it are refused before any file is read.
    request.mode = modeOf(options, !scatterPath.empty());
    refuseOptionsOutOfMode(options, request.mode, request.settings.simulate);
    // froude keeps 0 unless readFitShip returns a Froude number.
    if (const auto froude = rolldamp::io::readFitShip(typed, request.ship.ship, ""))
        request.froude = *froude;
    readDamping(options, dampingPath, request);
    // A refused field typed on the command line is quoted from that text, escaped with a limit of
    // 60. Any other refused field is explained by refusedDampingText, which considers the damping
    // file and options.
    if (const auto invalid = rolldamp::findInvalidResponseShip(request.ship)) {
        const auto shipInput = std::find_if(rolldamp::kInputs.begin(), rolldamp::kInputs.end(),
                                            [&](const auto& entry) { return entry.name == invalid->name; });
        if (shipInput != rolldamp::kInputs.end() && typed.count(shipInput->input))
            throw ResponseUsageError(
                responseRefusalText(*invalid, rolldamp::io::escapeForMessage(typed.at(shipInput->input), 60)));
        throw ResponseUsageError(refusedDampingText(*invalid, options, dampingPath, request.ship));
    }
    std::unique_ptr<rolldamp::io::CasesReader> scatter;
    if (request.mode == ResponseMode::RegularWaves) {
        readWaves(options, request);
    } else {
        if (request.mode == ResponseMode::Scatter) {
            // Each scatter row gives its own periods, so period options given with --scatter are
            // refused.
            for (const ResponseInput input : {ResponseInput::ZeroCrossingPeriod, ResponseInput::PeakPeriod})
                if (options.given(input))
                    throw ResponseUsageError(optionName(input) + " is for " +
                                             optionName(ResponseInput::SignificantWaveHeight) +
                                             ": each row of --scatter gives its sea state");
            // outputs[2] is --svg and outputs[0] is --output, by their positions in the array
            // above; reordering that array changes these checks.
            if (!outputs[2].path.empty())
                throw ResponseUsageError("--svg draws regular waves or one sea state, not a scatter table");
        }
        readSeaState(options, request);
        // A sea state writes no CSV, so --output is refused in this mode.
        if (request.mode == ResponseMode::SeaState && !outputs[0].path.empty())
            throw ResponseUsageError("--output is for the CSV rows of regular waves or of --scatter; "
                                     "a sea state's results go to the report and --json");
        if (request.mode == ResponseMode::Scatter) scatter = readScatter(scatterPath, request);
    }
    // Regular waves write their CSV to standard output without --output; a sea state and a
    // scatter table their report.
    const bool regular = request.mode == ResponseMode::RegularWaves;
    std::optional<rolldamp::io::OutputTarget> standardCsv;
    // Standard output receives the regular waves' CSV through standardCsv, or the report through
    // request.report.
    const rolldamp::io::StandardOutputText text{regular ? "the CSV" : "the report",
                                                regular ? &standardCsv : &request.report, ""};
    // For regular waves with --output given, nothing is offered to standard output, because the
    // CSV already has a file.
    rolldamp::io::resolveOutputs(outputs, regular && !outputs[0].path.empty() ? nullptr : &text,
                                 {scatter.get()});
    // A CSV target resolved to standard output becomes request.csv.
    if (standardCsv) request.csv = standardCsv;
    return request;
}
