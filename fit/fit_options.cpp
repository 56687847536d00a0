#include "fit/fit_options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "fit/fit_batch.h"
#include "io/cli_arguments.h"
#include "io/help_text.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "io/value_set.h"
#include "rolldamp/number_text.h"

using rolldamp::io::advance;
using rolldamp::io::CasesReader;
using rolldamp::io::isSameFile;
using rolldamp::io::NumberError;
using rolldamp::io::oneLine;
using rolldamp::io::OutputTarget;
using rolldamp::io::overwritesInput;
using rolldamp::io::parseNumber;
using rolldamp::io::quoteForMessage;
using rolldamp::io::readOptionNumber;
using rolldamp::io::readOptionValues;
using rolldamp::io::resolveOutput;
using rolldamp::io::valueAt;
using rolldamp::io::ValueCursor;
using rolldamp::io::ValueSet;
using rolldamp::Input;
using rolldamp::nameOf;

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

constexpr const char* kDescription =
    "rolldamp-fit: roll damping as simulation tools take it. Evaluates the simplified\n"
    "prediction method at the natural roll period over a range of roll amplitudes, fits a\n"
    "linear and a quadratic damping coefficient to it, and derives the fraction of critical\n"
    "damping and the decay coefficients; writes them as a report, JSON, OpenFAST HydroDyn\n"
    "input lines or a 6x6 damping matrix.\n";

std::string optionName(Input input) { return "--" + std::string(nameOf(input)); }

// The help's text after the options, with the inputs' names from the library's table.
std::string footer() {
    const auto o = [](Input input) { return optionName(input); };
    return "Without " + o(Input::NaturalPeriod) +
           ", Tn is estimated by the IMO weather criterion (2008 IS Code):\n"
           "Tn = 2 C B / sqrt(GM), C = 0.373 + 0.023 B/d - 0.043 Lpp/100. The roll inertia with\n"
           "added inertia follows as C44 / omega_n^2, C44 = rho g volume GM.\n"
           "\n"
           "B1 [N m s/rad] and B2 [N m s^2/rad^2] are fitted, minimising the squared relative\n"
           "differences, to the method's equivalent linear damping over " + o(Input::FitRange) +
           ":\n"
           "B_eq(phi_a) = B1 + 8/(3 pi) omega_n phi_a B2, for the moment B1 p + B2 p |p| at roll\n"
           "rate p about the longitudinal axis through the centre of gravity.\n"
           "\n"
           "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
           "header names the columns as the options are named, in any order:\n  " +
           rolldamp::io::columnList(std::span(kFitCasesColumns).first(fitCasesColumn(Input::Roll))) +
           ".\nAn empty " + std::string(nameOf(Input::NaturalPeriod)) +
           " is estimated. Writes one CSV row per ship to --output\n"
           "(standard output by default).\n"
           "\n"
           "A FILE of - is standard output (the report is then not printed). Files are written as\n"
           "rolldamp-sweep writes them: through links, replaced only when the run succeeds.\n"
           "\n"
           "Examples:\n"
           "  rolldamp-fit " +
           rolldamp::io::optionExample({{Input::Lpp, "150"},
                                        {Input::LppOverB, "6.5"},
                                        {Input::BOverD, "3.2"},
                                        {Input::Cb, "0.65"},
                                        {Input::Cm, "0.98"},
                                        {Input::OGOverD, "-0.2"}}) +
           " \\\n    " +
           rolldamp::io::optionExample({{Input::BilgeKeelLength, "0.25"},
                                        {Input::BilgeKeelBreadth, "0.02"},
                                        {Input::MetacentricHeight, "1.5"}}) +
           " --hydrodyn hydrodyn.txt\n"
           "  rolldamp-fit --cases ships.csv --output fits.csv\n"
           "\n"
           "Exit status: 0 done, 1 an output could not be written, 2 bad command line, value or\n"
           "cases file (nothing named is written), 3 internal failure.";
}

void readFitRange(const std::string& text, rolldamp::FitInput& input) {
    const std::string_view view = text;
    const std::size_t colon = view.find(':');
    if (colon == std::string_view::npos || view.find(':', colon + 1) != std::string_view::npos ||
        parseNumber(view.substr(0, colon), input.fitFromDeg) != NumberError::None ||
        parseNumber(view.substr(colon + 1), input.fitToDeg) != NumberError::None)
        throw FitUsageError(optionName(Input::FitRange) + ": " + quoteForMessage(text) +
                            " is not a range FROM:TO of roll amplitudes in degrees, such as 2:30");
}

std::vector<double> readAmplitudes(const std::string& text) {
    // Refused before the list is made, which a range could make of any length: a range of
    // more values than a sweep takes is past the table's limit too.
    const rolldamp::io::ValueSetParse parse = rolldamp::io::parseValueSet(text);
    const bool tooMany = parse.error == rolldamp::io::ValueSetError::TooManyValues;
    if (tooMany || parse.error == rolldamp::io::ValueSetError::None)
        if (const auto refused = rolldamp::findInvalidAmplitudeCount(
                tooMany ? std::numeric_limits<std::uint64_t>::max() : parse.values.count))
            throw FitUsageError(rolldamp::io::optionRefusalText(
                rolldamp::io::escapeForMessage(text, 60), *refused));
    const ValueSet values = readOptionValues(optionName(Input::Amplitudes), text);
    std::vector<double> amplitudes;
    ValueCursor cursor;
    do amplitudes.push_back(valueAt(values, cursor));
    while (advance(values, cursor));
    return amplitudes;
}

// The particulars' options: those of rolldamp-sweep but the roll amplitude and the wave
// period, which the fit sets itself; the columns of a cases file before gm.
constexpr std::size_t kParticularOptionCount = fitCasesColumn(Input::MetacentricHeight);

// The file options of one ship, in the order their files are resolved and checked.
struct OutputOption {
    const char* name;
    std::optional<OutputTarget> FitRequest::*target;
};
constexpr OutputOption kOutputOptions[] = {
    {"--json", &FitRequest::json},
    {"--hydrodyn", &FitRequest::hydroDyn},
    {"--matrix", &FitRequest::matrix},
};

// Resolves the files given (paths[i] for kOutputOptions[i], empty when not given), each
// once, and the report's standard output. Two outputs to one file would leave only the
// last one written.
void resolveOutputs(FitRequest& request,
                    const std::array<std::string, std::size(kOutputOptions)>& paths) {
    auto resolved = [&](std::size_t i) -> const OutputTarget& {
        std::optional<OutputTarget>& target = request.*kOutputOptions[i].target;
        if (!target) target = resolveOutput(paths[i]);
        return *target;
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        const OutputTarget& target = resolved(i);
        for (std::size_t j = i + 1; j < paths.size(); ++j)
            if (!paths[j].empty() && isSameFile(target, resolved(j)))
                throw FitUsageError(std::string(kOutputOptions[i].name) + " and " +
                                    kOutputOptions[j].name + " name the same file " +
                                    quoteForMessage(paths[j]));
    }
    // The report goes to standard output, unless a file goes there in its place: a file
    // that is standard output under another name (--json out.json > out.json) would
    // replace it.
    for (const OutputOption& option : kOutputOptions) {
        const std::optional<OutputTarget>& file = request.*option.target;
        if (file && file->kind == OutputTarget::Kind::Descriptor && file->descriptor == 1) return;
    }
    request.report = resolveOutput("-");
    for (const OutputOption& option : kOutputOptions) {
        const std::optional<OutputTarget>& file = request.*option.target;
        if (file && isSameFile(*request.report, *file))
            throw FitUsageError(std::string(option.name) + " " + quoteForMessage(file->given) +
                                " is standard output, where the report goes; give " + option.name +
                                " - to write it there instead of the report");
    }
}

}  // namespace

std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDescription, "rolldamp-fit"};
    app.footer(footer());
    app.set_version_flag("--version", std::string("rolldamp-fit ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    // The texts given of each number option; more than one is refused below.
    std::map<Input, std::vector<std::string>> given;
    auto addNumber = [&](Input input, const std::string& help, const std::string& group) {
        app.add_option(optionName(input), given[input], help)
            ->type_name("NUMBER")
            ->group(group)
            ->allow_extra_args(false);
    };
    const auto description = [](Input input) {
        return std::string(rolldamp::inputName(input).description);
    };
    for (std::size_t c = 0; c < kParticularOptionCount; ++c)
        addNumber(kFitCasesInputs[c], description(kFitCasesInputs[c]), "Particulars");
    addNumber(Input::MetacentricHeight, description(Input::MetacentricHeight) + " (required)",
              "Condition");
    addNumber(Input::NaturalPeriod, description(Input::NaturalPeriod) + " (default: IMO estimate)",
              "Condition");
    addNumber(Input::WaterDensity, description(Input::WaterDensity) + " (1025)", "Condition");
    addNumber(Input::Speed, description(Input::Speed) + " (0: at rest)", "Condition");
    addNumber(Input::Froude, description(Input::Froude) + ", instead of the speed", "Condition");

    FitRequest request;
    std::string fitRangeText = "2:30", amplitudesText = "5,10,15,20,25,30", casesPath;
    std::string jsonPath, hydroDynPath, matrixPath, outputPath;
    app.add_option(optionName(Input::FitRange), fitRangeText,
                   description(Input::FitRange) + " (2:30)")
        ->type_name("FROM:TO")
        ->group("Fit");
    CLI::Option* amplitudesOption =
        app.add_option(optionName(Input::Amplitudes), amplitudesText,
                       description(Input::Amplitudes) + " (5,10,15,20,25,30)")
            ->type_name("LIST")
            ->group("Fit");
    app.add_option("--json", jsonPath, "write every result as JSON to FILE")
        ->type_name("FILE")
        ->group("Outputs");
    app.add_option("--hydrodyn", hydroDynPath,
                   "write the AddBLin and AddBQuad lines of an OpenFAST HydroDyn input file")
        ->type_name("FILE")
        ->group("Outputs");
    app.add_option("--matrix", matrixPath, "write the 6x6 additional linear damping matrix")
        ->type_name("FILE")
        ->group("Outputs");
    CLI::Option* casesOption =
        app.add_option("--cases", casesPath, "fit every ship of a CSV file (- for stdin)")
            ->type_name("FILE")
            ->group("Batch");
    CLI::Option* outputOption =
        app.add_option("-o,--output", outputPath, "write the batch's CSV to FILE, not to stdout")
            ->type_name("FILE")
            ->group("Batch");

    if (!rolldamp::io::parseCommandLine<FitUsageError>(app, argc, argv)) return std::nullopt;

    // An empty name (--json "$UNSET") would mean no file at all, or standard output.
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_type_name() == "FILE" && option->count() &&
            option->as<std::string>().empty())
            throw FitUsageError(option->get_name() + ": the file name is empty");
    }

    std::map<Input, std::string> typed;  // the one text of each number option given
    for (const auto& [option, texts] : given) {
        if (texts.size() > 1)
            throw FitUsageError(optionName(option) + " is given more than once (" +
                                quoteForMessage(texts[0]) + ", " + quoteForMessage(texts[1]) + ")");
        if (!texts.empty()) typed[option] = texts[0];
    }
    auto number = [&](Input option) { return readOptionNumber(optionName(option), typed.at(option)); };
    // The library's rule decides bilge keels: NaN for a ratio not given.
    auto givenNumber = [&](Input option) {
        return typed.count(option) ? number(option) : std::numeric_limits<double>::quiet_NaN();
    };

    rolldamp::FitInput& input = request.input;
    readFitRange(fitRangeText, input);
    input.tableAmplitudesDeg = readAmplitudes(amplitudesText);
    if (typed.count(Input::WaterDensity)) input.waterDensity = number(Input::WaterDensity);

    if (casesOption->count()) {
        for (const auto& [option, text] : typed)
            if (option != Input::WaterDensity)
                throw FitUsageError("--cases cannot be combined with " + optionName(option) +
                                    ": the cases file gives it for each ship");
        if (!jsonPath.empty() || !hydroDynPath.empty() || !matrixPath.empty() ||
            amplitudesOption->count())
            throw FitUsageError(
                "--cases writes one CSV row per ship; --json, --hydrodyn, --matrix and " +
                optionName(Input::Amplitudes) + " are for one ship");
        checkBatchSettings(input, fitRangeText);
        request.cases = CasesReader::open(casesPath, "--cases", kFitCasesColumns);
        rolldamp::io::checkBilgeKeelColumns(*request.cases,
                                            fitCasesColumn(Input::BilgeKeelLength),
                                            fitCasesColumn(Input::BilgeKeelBreadth));
        rolldamp::io::checkSpeedColumns(*request.cases, fitCasesColumn(Input::Speed),
                                        fitCasesColumn(Input::Froude));
        request.output = resolveOutput(outputPath.empty() ? "-" : outputPath);
        if (overwritesInput(request.output, request.cases->descriptor()))
            throw FitUsageError(quoteForMessage(request.output.given) +
                                " is the cases file, which would be overwritten while it is read");
        return request;
    }
    if (outputOption->count())
        throw FitUsageError(
            "--output is the CSV of a batch (--cases); for one ship use --json, "
            "--hydrodyn or --matrix");

    for (std::size_t c = 0; c <= kParticularOptionCount; ++c)
        if (kFitCasesColumns[c].required && !typed.count(kFitCasesInputs[c]))
            throw FitUsageError(optionName(kFitCasesInputs[c]) +
                                " is required (or give --cases FILE)");
    for (std::size_t c = 0; c < kParticularOptionCount; ++c)
        input.particulars.*rolldamp::kParticularFields[rolldamp::indexOf(kFitCasesInputs[c])] =
            givenNumber(kFitCasesInputs[c]);
    rolldamp::Particulars& ship = input.particulars;
    if (const auto refused = rolldamp::findHalfBilgeKeelPair(ship.lBKOverLpp, ship.bBKOverB))
        throw FitUsageError("--" + rolldamp::io::refusalText(*refused));
    ship.hasBilgeKeels = rolldamp::bilgeKeelsGiven(ship.lBKOverLpp, ship.bBKOverB);
    if (!ship.hasBilgeKeels) ship.lBKOverLpp = ship.bBKOverB = 0.0;
    input.metacentricHeight = number(Input::MetacentricHeight);
    if (typed.count(Input::Speed) && typed.count(Input::Froude))
        throw FitUsageError("give " + optionName(Input::Speed) + " or " +
                            optionName(Input::Froude) + ", not both");
    for (const Input form : {Input::Speed, Input::Froude}) {
        if (!typed.count(form)) continue;
        const double value = number(form);
        // Refused as typed, before a Froude number becomes a speed.
        if (const auto refused = rolldamp::findInvalidValue(form, value))
            throw FitUsageError(rolldamp::io::optionRefusalText(
                rolldamp::io::escapeForMessage(typed[form], 60), *refused));
        if (const auto refused = rolldamp::findInvalidValue(Input::Lpp, ship.Lpp))
            throw FitUsageError(rolldamp::io::optionRefusalText(
                rolldamp::io::escapeForMessage(typed[Input::Lpp], 60), *refused));
        const rolldamp::io::ShipSpeed speed = rolldamp::io::speedOf(form, value, ship.Lpp);
        ship.speed = speed.speed;
        request.froude = speed.froude;
    }
    if (typed.count(Input::NaturalPeriod)) {
        input.hasNaturalPeriod = true;
        input.naturalPeriod = number(Input::NaturalPeriod);
    }

    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        std::string shown;
        if (invalid->input == Input::FitRange)
            shown = rolldamp::io::escapeForMessage(fitRangeText, 60);
        else if (invalid->input == Input::Amplitudes)
            shown = rolldamp::io::escapeForMessage(amplitudesText, 60);
        else if (typed.count(invalid->input))
            shown = rolldamp::io::escapeForMessage(typed[invalid->input], 60);
        throw FitUsageError(rolldamp::io::optionRefusalText(shown, *invalid));
    }
    resolveOutputs(request, {jsonPath, hydroDynPath, matrixPath});
    return request;
}
