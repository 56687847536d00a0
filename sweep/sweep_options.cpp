#include "sweep/sweep_options.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <span>
#include <string>

#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/cli_arguments.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_options.h"
#include "rolldamp/io/value_set.h"
#include "rolldamp/number_text.h"
#include "sweep/sweep_checks.h"
#include "sweep/sweep_help.h"

using rolldamp::Input;
using rolldamp::io::OptionForm;
using rolldamp::io::optionName;
using rolldamp::io::TypedInputs;

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// Every particular takes VALUES, and so does the speed in either form; the settings of B44
// and zeta take one number.
constexpr auto kShipOptions = rolldamp::io::withCondition(
    rolldamp::io::particularOptions<rolldamp::kParticularCount>(OptionForm::Values),
    {{Input::Speed, OptionForm::Values, " (0: at rest)"},
     {Input::Froude, OptionForm::Values, " (0: at rest)"},
     {Input::WaterDensity, OptionForm::Number, " for B44 (1025)"},
     {Input::MetacentricHeight, OptionForm::Number, ": adds column zeta"}});

// A setting of one number, by the library's rule of its input.
double readSetting(const TypedInputs& typed, Input input) {
    const double value = rolldamp::io::typedNumber(typed, input);
    if (const auto refused = rolldamp::findInvalidValue(input, value))
        throw UsageError(rolldamp::io::optionRefusalText(rolldamp::shortestText(value), *refused));
    return value;
}

// The values of the particulars and of the speed, and what they make of the sweep.
void readSweepValues(SweepRequest& request, const TypedInputs& typed) {
    // The settings of B44 and zeta are optional here, gm too.
    if (const auto missing = rolldamp::io::firstMissing(
            typed, std::span(kShipOptions).first(rolldamp::kParticularCount)))
        throw UsageError(optionName(*missing) + " is required (or give --cases FILE)");
    for (std::size_t c = 0; c < rolldamp::kParticularCount; ++c)
        if (const auto text = typed.find(rolldamp::kInputs[c].input); text != typed.end())
            request.values[c] =
                rolldamp::io::readOptionValues(optionName(text->first), text->second);
    // A ratio given means bilge keels; the library's rule decides, on the first value.
    const auto first = [&](Input input) {
        const rolldamp::io::ValueSet& values = request.values[rolldamp::indexOf(input)];
        return values.items.empty() ? std::numeric_limits<double>::quiet_NaN()
                                    : values.items.front().first;
    };
    request.withBilgeKeel = rolldamp::io::bilgeKeelPairGiven(first(Input::BilgeKeelLength),
                                                             first(Input::BilgeKeelBreadth));
    if (const auto form = rolldamp::io::speedFormGiven(typed)) {
        request.speedForm = *form;
        request.speedGiven = true;
        request.withSpeed = true;
        request.values[kSpeedInput] =
            rolldamp::io::readOptionValues(optionName(*form), typed.at(*form));
        // A chart whose every speed is 0 is that of the ship at rest.
        for (const rolldamp::io::ValueRange& range : request.values[kSpeedInput].items)
            if (range.first != 0.0 || rolldamp::io::lastValue(range) != 0.0)
                request.atSpeed = true;
    }
    if (rowCount(request) > rolldamp::io::kMaxCombinations)
        throw UsageError("the sweep has more than " +
                         std::to_string(rolldamp::io::kMaxCombinations) +
                         " combinations; split it into smaller runs");
}

}  // namespace

std::optional<SweepRequest> readCommandLine(int argc, const char* const* argv) {
    CLI::App app{kSweepDescription, "rolldamp-sweep"};
    rolldamp::io::setUpTool(app, sweepHelpFooter(),
                            std::string("rolldamp-sweep ") + ROLLDAMP_VERSION);
    rolldamp::io::InputOptions shipOptions;
    rolldamp::io::addInputOptions(app, kShipOptions, shipOptions);
    SweepRequest request;
    std::string casesPath, gravityText;
    rolldamp::io::addTextOption(app, "--cases", casesPath,
                                "read the ships from a CSV file (- for stdin)",
                                rolldamp::io::kFileType, "Options");
    rolldamp::io::OutputOption outputs[] = {
        {"--output", &request.output, "write the CSV to FILE, not to stdout", "-o"},
        {"--svg", &request.chart, "also chart the damping against the varying particular"}};
    rolldamp::io::addOutputOptions(app, outputs, "Options");
    // Hidden: g is the method's own, for omegaHat and B44 alike. Changing it for B44 alone
    // would give a dimensional damping that disagrees with the coefficients it came from.
    app.add_option("--gravity", gravityText)->group("");
    if (!rolldamp::io::parseCommandLine<UsageError>(app, argc, argv)) return std::nullopt;

    const TypedInputs typed = rolldamp::io::typedInputs(shipOptions);
    if (typed.count(Input::WaterDensity))
        request.dimensional.waterDensity = readSetting(typed, Input::WaterDensity);
    if (app.count("--gravity"))
        throw UsageError(
            "--gravity is not an option: omegaHat and B44 both use the method's g = 9.81 m/s^2");
    if (typed.count(Input::MetacentricHeight))
        request.dimensional.metacentricHeight = readSetting(typed, Input::MetacentricHeight);

    if (app.count("--cases")) {
        for (const rolldamp::io::InputOption& option : kShipOptions)
            if (option.form == OptionForm::Values && typed.count(option.input))
                throw UsageError("--cases cannot be combined with " + optionName(option.input));
        request.cases =
            rolldamp::io::openShipCases(casesPath, "--cases", rolldamp::io::kShipColumns);
        request.withSpeed = request.cases->hasColumn(rolldamp::io::kSpeedColumn) ||
                            request.cases->hasColumn(rolldamp::io::kFroudeColumn);
    } else {
        readSweepValues(request, typed);
    }
    if (!outputs[1].path.empty()) checkChartRequest(request);
    checkPhysical(request);
    // The cases file may be replaced, since it is read to its end first; not written in place.
    std::optional<rolldamp::io::OutputTarget> standardOutput;
    const rolldamp::io::StandardOutputText csv{"the CSV", &standardOutput, "give --output FILE"};
    rolldamp::io::resolveOutputs(outputs, outputs[0].path.empty() ? &csv : nullptr,
                                 {request.cases.get()});
    return request;
}
