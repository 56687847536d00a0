/*
 * Turns the rolldamp-decay command line into a DecayRequest, or throws DecayUsageError naming the
 * option at fault. The parser only collects text; the analysis settings and the ship are read
 * afterwards through the library's own checks, so a value is refused by the same rule the analysis
 * applies. The files are checked first, then the settings, the ship and the outputs in that order,
 * since --hydrodyn needs the ship and the outputs are checked against the record files.
 */
#include "decay/decay_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>

#include "decay/decay_help.h"
#include "rolldamp/io/cli_arguments.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_options.h"
#include "rolldamp/io/value_set.h"
#include "rolldamp/decay.h"

using rolldamp::Input;
using rolldamp::io::OptionForm;
using rolldamp::io::optionName;
using rolldamp::io::quoteForMessage;

#ifndef ROLLDAMP_VERSION
// Used when the build defines no version. It is the version string handed to setUpTool.
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// The ship as the other tools name it, for B1, B2 and the method's prediction: the
// particulars but the roll amplitude and the wave period (the decay gives its own), GM,
// rho and the speed.
constexpr auto kShipOptions = rolldamp::io::withCondition(
    rolldamp::io::particularOptions<rolldamp::kParticularCount - 2>(OptionForm::Number),
    {{Input::MetacentricHeight, OptionForm::Number, " (with the particulars: B1 and B2)"},
     {Input::WaterDensity, OptionForm::Number, " (1025)"},
     {Input::Speed, OptionForm::Number, " (0: at rest)"},
     {Input::Froude, OptionForm::Number, ", instead of the speed"}});

// The option's spelling comes from the library's name for the setting, so the option and its error
// messages cannot drift apart.
std::string optionOf(rolldamp::DecaySetting setting) {
    return "--" + std::string(rolldamp::decaySettingName(setting).name);
}

// The setting's value as typed, by the library's rule of it.
double readSetting(rolldamp::DecaySetting setting, const std::string& text) {
    // The reason comes from findInvalidDecaySetting, and the message quotes the text as typed
    // rather than the parsed number.
    const double value = rolldamp::io::readOptionNumber(optionOf(setting), text);
    if (const auto invalid = rolldamp::findInvalidDecaySetting(setting, value))
        throw DecayUsageError(optionOf(setting) + ": " + std::string(invalid->reason) + ", not " +
                              quoteForMessage(text));
    return value;
}

// The ship, all of it or none: checked as the analysis will check it, the period being the
// measured one.
std::optional<rolldamp::DecayShip> readShip(const rolldamp::io::TypedInputs& typed) {
    // Giving no ship option at all leaves the request without a ship; this is not an error.
    if (typed.empty()) return std::nullopt;
    // Once any ship option is given, firstMissing names an option of kShipOptions that is still
    // absent, and the message pairs it with the first typed one.
    if (const auto missing = rolldamp::io::firstMissing(typed, kShipOptions))
        throw DecayUsageError(optionName(*missing) + " is required with " +
                              optionName(typed.begin()->first) +
                              ": the ship needs every particular and GM");
    rolldamp::DecayShip ship;
    ship.particulars = rolldamp::io::readParticulars(typed, kShipOptions);
    ship.metacentricHeight = rolldamp::io::typedNumber(typed, Input::MetacentricHeight);
    // The water density stays at the DecayShip default unless it is typed.
    if (typed.count(Input::WaterDensity))
        ship.waterDensity = rolldamp::io::typedNumber(typed, Input::WaterDensity);
    // Lpp is passed so that a Froude number can be turned into a speed. With neither option given,
    // the particulars keep their speed.
    if (const auto speed = rolldamp::io::readShipSpeed(typed, ship.particulars.Lpp))
        ship.particulars.speed = speed->speed;
    if (const auto invalid = rolldamp::findInvalidDecayShip(ship)) {
        std::string message =
            "--" + std::string(invalid->name) + ": " + std::string(invalid->reason);
        // The typed text is quoted only when the invalid value came from the command line.
        if (typed.count(invalid->input))
            message += ", not " + quoteForMessage(typed.at(invalid->input));
        throw DecayUsageError(message);
    }
    return ship;
}

}  // namespace

std::optional<DecayRequest> readDecayCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDecayDescription, "rolldamp-decay"};
    rolldamp::io::setUpTool(app, decayHelpFooter(),
                            std::string("rolldamp-decay ") + ROLLDAMP_VERSION);
    DecayRequest request;
    app.add_option("files", request.files,
                   "the records of one condition, one decay a file (- for stdin)")
        ->type_name(rolldamp::io::kFileType)
        ->required();
    using rolldamp::io::addTextOption;
    addTextOption(app, "--time", request.columns.time, "the time column [s], by name or number",
                  "COLUMN", "Records");
    addTextOption(app, "--roll", request.columns.roll, "the roll column, by name or number",
                  "COLUMN", "Records");
    app.add_flag("--radians", request.columns.radians, "the roll is in radians, not degrees")
        ->group("Records");
    // The defaults are kept as text so that they pass through readSetting exactly as typed values
    // do.
    std::string minAmplitudeText = "0.5", skipText = "0";
    addTextOption(app, optionOf(rolldamp::DecaySetting::MinAmplitude), minAmplitudeText,
                  "leave out extremes smaller than this [deg] (0.5)", "DEG", "Analysis");
    addTextOption(app, optionOf(rolldamp::DecaySetting::Skip), skipText, "leave out the first half cycles of each record (0)",
                  "N", "Analysis");
    rolldamp::io::InputOptions shipOptions;
    rolldamp::io::addInputOptions(app, kShipOptions, shipOptions);
    rolldamp::io::OutputOption outputs[] = {
        {"--json", &request.json, "write every result as JSON to FILE"},
        {"--hydrodyn", &request.hydroDyn,
         "write the measured B1 and B2 as the AddBLin and AddBQuad lines of HydroDyn"},
        {"--svg", &request.svg, "draw the records, the fit and the extinction curve"}};
    rolldamp::io::addOutputOptions(app, outputs, "Outputs");

    // Returns nullopt whenever parseCommandLine returns false, before any setting is read.
    if (!rolldamp::io::parseCommandLine<DecayUsageError>(app, argc, argv)) return std::nullopt;
    if (std::count(request.files.begin(), request.files.end(), "-") > 1)
        throw DecayUsageError("standard input (-) is given more than once");
    for (const std::string& file : request.files)
        if (file.empty()) throw DecayUsageError("a record file's name is empty");

    request.settings.minAmplitudeDeg =
        readSetting(rolldamp::DecaySetting::MinAmplitude, minAmplitudeText);
    // Read as a number like any other setting, then cast to int, which truncates toward zero.
    request.settings.skipHalfCycles =
        static_cast<int>(readSetting(rolldamp::DecaySetting::Skip, skipText));
    request.ship = readShip(rolldamp::io::typedInputs(shipOptions));
    // outputs[1] is --hydrodyn only by its place in the array above, so reordering that array
    // changes this check.
    if (!outputs[1].path.empty() && !request.ship)
        throw DecayUsageError(
            "--hydrodyn needs the ship (the particulars and --gm) for the dimensional B1 and B2");
    // An output written over a record would lose the measurement, which no run can give back.
    const rolldamp::io::StandardOutputText report{"the report", &request.report, ""};
    // The record files are passed so that no output path can name one of them.
    rolldamp::io::resolveOutputs(outputs, &report, {nullptr, request.files});
    return request;
}
