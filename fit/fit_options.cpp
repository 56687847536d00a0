/*
 * Turns rolldamp-fit's command line into a FitRequest, or into none. readFitCommandLine declares
 * the ship, fit, output and batch options on a CLI11 app and parses them. It then reads the fit
 * range, the amplitudes and rho, which both modes share. With --cases it refuses the one-ship
 * options and hands over to openBatch. Otherwise it refuses --output, reads the single ship,
 * checks the whole input and sends the report to standard output. Usage errors leave as
 * FitUsageError.
 */
#include "fit/fit_options.h"

#include <CLI/CLI.hpp>

#include "fit/fit_batch.h"
#include "fit/fit_help.h"
#include "fit/fit_settings.h"
#include "rolldamp/io/cli_arguments.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_options.h"

using rolldamp::Input;
using rolldamp::io::optionName;

#ifndef ROLLDAMP_VERSION
// A build that does not define ROLLDAMP_VERSION still compiles and reports its version as unknown.
#define ROLLDAMP_VERSION "unknown"
#endif

std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv) {
    CLI::App app{kFitDescription, "rolldamp-fit"};
    rolldamp::io::setUpTool(app, fitHelpFooter(), std::string("rolldamp-fit ") + ROLLDAMP_VERSION);
    rolldamp::io::InputOptions shipOptions;
    rolldamp::io::addInputOptions(app, rolldamp::io::kFitShipOptions, shipOptions);
    FitRequest request;
    // These texts are parsed when the options are not given, and the help notes below repeat them
    // by hand.
    std::string fitRangeText = "2:30", amplitudesText = "5,10,15,20,25,30", casesPath, outputPath;
    const auto help = [](Input input, const char* note) {
        return std::string(rolldamp::inputName(input).description) + note;
    };
    using rolldamp::io::addTextOption;
    addTextOption(app, optionName(Input::FitRange), fitRangeText, help(Input::FitRange, " (2:30)"),
                  "FROM:TO", "Fit");
    addTextOption(app, optionName(Input::Amplitudes), amplitudesText,
                  help(Input::Amplitudes, " (5,10,15,20,25,30)"), rolldamp::io::kValuesType, "Fit");
    rolldamp::io::OutputOption outputs[] = {
        {"--json", &request.json, "write every result as JSON to FILE"},
        {"--hydrodyn", &request.hydroDyn,
         "write the AddBLin and AddBQuad lines of an OpenFAST HydroDyn input file"},
        {"--matrix", &request.matrix, "write the 6x6 additional linear damping matrix"},
    };
    rolldamp::io::addOutputOptions(app, outputs, "Outputs");
    addTextOption(app, "--cases", casesPath, "fit every ship of a CSV file (- for stdin)",
                  rolldamp::io::kFileType, "Batch");
    addTextOption(app, "-o,--output", outputPath, "write the batch's CSV to FILE, not to stdout",
                  rolldamp::io::kFileType, "Batch");
    // When parsing returns false there is nothing to run, and the caller gets std::nullopt.
    if (!rolldamp::io::parseCommandLine<FitUsageError>(app, argc, argv)) return std::nullopt;

    const rolldamp::io::TypedInputs typed = rolldamp::io::typedInputs(shipOptions);
    rolldamp::FitInput& input = request.input;
    // Range and amplitudes are read in both modes; the batch checks the range again alongside rho,
    // and inputOfRow clears the amplitudes for each row.
    readFitRange(fitRangeText, input);
    input.tableAmplitudesDeg = readAmplitudes(amplitudesText);
    if (typed.count(Input::WaterDensity))
        input.waterDensity = rolldamp::io::typedNumber(typed, Input::WaterDensity);
    if (app.count("--cases")) {
        // Only the fit range and rho carry over to a batch: the amplitudes option or any path for
        // --json, --hydrodyn or --matrix is refused.
        bool forOneShip = app.count(optionName(Input::Amplitudes)) > 0;
        for (const rolldamp::io::OutputOption& output : outputs)
            forOneShip = forOneShip || !output.path.empty();
        if (forOneShip)
            throw FitUsageError(
                "--cases writes one CSV row per ship; --json, --hydrodyn, --matrix and " +
                optionName(Input::Amplitudes) + " are for one ship");
        openBatch(request, typed, fitRangeText, casesPath, outputPath);
        return request;
    }
    if (app.count("--output"))
        throw FitUsageError(
            "--output is the CSV of a batch (--cases); for one ship use --json, "
            "--hydrodyn or --matrix");

    // When readFitShip returns no Froude number, request.froude keeps its initial value.
    if (const auto froude = rolldamp::io::readFitShip(typed, input, " (or give --cases FILE)"))
        request.froude = *froude;
    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        // The message quotes what was typed for the refused input: the range or amplitude text,
        // the option's own text, or an empty string for an input that no option set.
        const std::string& shown = invalid->input == Input::FitRange     ? fitRangeText
                                   : invalid->input == Input::Amplitudes ? amplitudesText
                                   : typed.count(invalid->input)         ? typed.at(invalid->input)
                                                                         : std::string();
        throw FitUsageError(
            rolldamp::io::optionRefusalText(rolldamp::io::escapeForMessage(shown, 60), *invalid));
    }
    // The report is offered as the standard-output target of the single-ship outputs.
    const rolldamp::io::StandardOutputText report{"the report", &request.report, ""};
    rolldamp::io::resolveOutputs(outputs, &report);
    return request;
}
