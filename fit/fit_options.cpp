#include "fit/fit_options.h"

#include <CLI/CLI.hpp>

#include "fit/fit_batch.h"
#include "fit/fit_help.h"
#include "fit/fit_settings.h"
#include "io/cli_arguments.h"
#include "io/message_text.h"
#include "io/output_options.h"

using rolldamp::Input;
using rolldamp::io::OptionForm;
using rolldamp::io::optionName;
using rolldamp::io::OutputTarget;

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// The ship's options: the particulars of a cases file's columns before gm (the sweep's but
// the roll amplitude and the wave period, which the fit sets itself), then the condition.
constexpr rolldamp::io::InputOption kShipOptions[] = {
    {Input::Lpp, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::LppOverB, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::BOverD, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::Cb, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::Cm, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::OGOverD, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::BilgeKeelLength, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::BilgeKeelBreadth, OptionForm::Number, "", rolldamp::io::kParticularsSection},
    {Input::MetacentricHeight, OptionForm::Number, " (required)"},
    {Input::NaturalPeriod, OptionForm::Number, " (default: IMO estimate)"},
    {Input::WaterDensity, OptionForm::Number, " (1025)"},
    {Input::Speed, OptionForm::Number, " (0: at rest)"},
    {Input::Froude, OptionForm::Number, ", instead of the speed"},
};

}  // namespace

std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv) {
    CLI::App app{kFitDescription, "rolldamp-fit"};
    app.footer(fitHelpFooter());
    app.set_version_flag("--version", std::string("rolldamp-fit ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);
    rolldamp::io::InputOptions shipOptions;
    rolldamp::io::addInputOptions(app, kShipOptions, shipOptions);

    FitRequest request;
    std::string fitRangeText = "2:30", amplitudesText = "5,10,15,20,25,30", casesPath;
    std::string jsonPath, hydroDynPath, matrixPath, outputPath;
    const auto description = [](Input input) {
        return std::string(rolldamp::inputName(input).description);
    };
    using rolldamp::io::kFileType;
    app.add_option(optionName(Input::FitRange), fitRangeText,
                   description(Input::FitRange) + " (2:30)")
        ->type_name("FROM:TO")
        ->group("Fit");
    app.add_option(optionName(Input::Amplitudes), amplitudesText,
                   description(Input::Amplitudes) + " (5,10,15,20,25,30)")
        ->type_name(rolldamp::io::kValuesType)
        ->group("Fit");
    app.add_option("--json", jsonPath, "write every result as JSON to FILE")
        ->type_name(kFileType)
        ->group("Outputs");
    app.add_option("--hydrodyn", hydroDynPath,
                   "write the AddBLin and AddBQuad lines of an OpenFAST HydroDyn input file")
        ->type_name(kFileType)
        ->group("Outputs");
    app.add_option("--matrix", matrixPath, "write the 6x6 additional linear damping matrix")
        ->type_name(kFileType)
        ->group("Outputs");
    app.add_option("--cases", casesPath, "fit every ship of a CSV file (- for stdin)")
        ->type_name(kFileType)
        ->group("Batch");
    app.add_option("-o,--output", outputPath, "write the batch's CSV to FILE, not to stdout")
        ->type_name(kFileType)
        ->group("Batch");
    if (!rolldamp::io::parseCommandLine<FitUsageError>(app, argc, argv)) return std::nullopt;

    const rolldamp::io::TypedInputs typed = rolldamp::io::typedInputs(shipOptions);
    rolldamp::FitInput& input = request.input;
    readFitRange(fitRangeText, input);
    input.tableAmplitudesDeg = readAmplitudes(amplitudesText);
    if (typed.count(Input::WaterDensity))
        input.waterDensity = rolldamp::io::typedNumber(typed, Input::WaterDensity);

    if (app.count("--cases")) {
        if (!jsonPath.empty() || !hydroDynPath.empty() || !matrixPath.empty() ||
            app.count(optionName(Input::Amplitudes)))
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

    if (const auto missing = rolldamp::io::firstMissing(typed, kShipOptions))
        throw FitUsageError(optionName(*missing) + " is required (or give --cases FILE)");
    rolldamp::Particulars& ship = input.particulars =
        rolldamp::io::readParticulars(typed, kShipOptions);
    input.metacentricHeight = rolldamp::io::typedNumber(typed, Input::MetacentricHeight);
    if (const auto speed = rolldamp::io::readShipSpeed(typed, ship.Lpp)) {
        ship.speed = speed->speed;
        request.froude = speed->froude;
    }
    if (typed.count(Input::NaturalPeriod)) {
        input.hasNaturalPeriod = true;
        input.naturalPeriod = rolldamp::io::typedNumber(typed, Input::NaturalPeriod);
    }
    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        std::string shown;
        if (invalid->input == Input::FitRange)
            shown = fitRangeText;
        else if (invalid->input == Input::Amplitudes)
            shown = amplitudesText;
        else if (typed.count(invalid->input))
            shown = typed.at(invalid->input);
        throw FitUsageError(
            rolldamp::io::optionRefusalText(rolldamp::io::escapeForMessage(shown, 60), *invalid));
    }
    const rolldamp::io::OutputOption outputs[] = {
        {"--json", jsonPath, &request.json},
        {"--hydrodyn", hydroDynPath, &request.hydroDyn},
        {"--matrix", matrixPath, &request.matrix},
    };
    const rolldamp::io::StandardOutputText report{"the report", &request.report, ""};
    rolldamp::io::resolveOutputs(outputs, &report);
    return request;
}
