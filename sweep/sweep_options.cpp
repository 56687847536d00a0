#include "sweep/sweep_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "io/cases_file.h"
#include "io/cases_reader.h"
#include "io/cli_arguments.h"
#include "io/help_text.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "io/value_set.h"
#include "rolldamp/number_text.h"

using rolldamp::io::CasesReader;
using rolldamp::io::checkBilgeKeelColumns;
using rolldamp::io::checkSpeedColumns;
using rolldamp::io::escapeForMessage;
using rolldamp::io::hasZeroValue;
using rolldamp::io::isSameFile;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::lastValue;
using rolldamp::io::oneLine;
using rolldamp::io::OutputTarget;
using rolldamp::io::overwritesInput;
using rolldamp::io::readOptionNumber;
using rolldamp::io::readOptionValues;
using rolldamp::io::resolveOutput;
using rolldamp::io::optionRefusalText;
using rolldamp::io::ValueRange;
using rolldamp::Input;
using rolldamp::indexOf;
using rolldamp::kInputs;
using rolldamp::kParticularCount;
using rolldamp::nameOf;

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// The chart's points are held in memory and drawn one by one; more than this many
// values on one axis make neither a readable chart nor a sensible file.
constexpr std::uint64_t kMaxChartPoints = 10000;

constexpr const char* kDescription =
    "rolldamp-sweep: the roll damping of a conventional hull by the simplified prediction\n"
    "method, over ranges of particulars or for a batch of ships. Writes one CSV row per case\n"
    "with the five non-dimensional coefficients and the dimensional damping B44.\n";

std::string optionName(Input input) { return "--" + std::string(nameOf(input)); }

// The help's text after the options, with the inputs' names from the library's table.
std::string footer() {
    const auto o = [](Input input) { return optionName(input); };
    return "VALUES of a particular: a number (10), a comma list (5,10,15), an inclusive range\n"
           "start:stop:step (5:30:5), or a list of both (0,2:10:2). Ranges are decimal: value k\n"
           "is start + k * step as if typed, and stop is included when it lies on the grid.\n"
           "Every combination of all values is computed, the last particular varying fastest;\n"
           "at most 100000000 rows. Write a negative value as " + o(Input::OGOverD) + "=-0.3 or " +
           o(Input::OGOverD) + " -0.3.\n"
           "Each value must have a physical meaning: lengths, ratios, coefficients and periods\n"
           "greater than 0, the roll amplitude other than 0 (its size is taken).\n"
           "\n"
           "Without " + o(Input::BilgeKeelLength) + " and " + o(Input::BilgeKeelBreadth) +
           " the bilge keel component is not computed.\n"
           "\n"
           "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
           "header names the columns as the options are named, in any order:\n  " +
           rolldamp::io::columnList(rolldamp::io::kShipColumns) +
           ".\nEach row holds numbers, quoted or not. Blank lines and lines starting with # are\n"
           "skipped. A ship whose two bilge keel fields are empty has no bilge keels. Rows are\n"
           "read one at a time.\n"
           "\n"
           "Output columns: the particulars, breadth, draft, omega, omegaHat, BFHAT, BWHAT, BEHAT,\n"
           "BBKHAT, B44HAT, B44 [N m s/rad] (from " + o(Input::WaterDensity) + "), zeta (with " +
           o(Input::MetacentricHeight) + ") and warnings: the\n"
           "values outside the method's ranges of validity and any result that is not finite\n"
           "(such rows are kept); with a speed (0 too) speed, froude and BLHAT follow. --svg: the\n"
           "components stacked (the lift too at speed) and B44HAT as a line against the one\n"
           "particular that varies (against omegaHat when the period varies).\n"
           "An output FILE is replaced only when the run succeeds (through a symbolic link, with\n"
           "its mode); - is standard output.\n"
           "\n"
           "Examples:\n"
           "  rolldamp-sweep " +
           rolldamp::io::optionExample({{Input::Lpp, "100"},
                                        {Input::LppOverB, "6"},
                                        {Input::BOverD, "3"},
                                        {Input::Cb, "0.7"},
                                        {Input::Cm, "0.95"},
                                        {Input::OGOverD, "-0.3"}}) +
           " \\\n    " +
           rolldamp::io::optionExample({{Input::Roll, "10"},
                                        {Input::Period, "6:20:0.5"},
                                        {Input::BilgeKeelLength, "0.25"},
                                        {Input::BilgeKeelBreadth, "0.025"}}) +
           " --svg period.svg\n"
           "  rolldamp-sweep --cases ships.csv --output results.csv\n"
           "\n"
           "Exit status: 0 done, 1 an output could not be written, 2 bad command line, value or\n"
           "cases file (nothing named written), 3 internal failure (out of memory).";
}

// An option given more than once stands for all its values: --roll 5 --roll 10 is
// --roll 5,10.
std::string joinedList(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
    return list;
}

// A setting of one number, by the library's rule of its input.
double readSetting(Input input, const std::string& text) {
    const std::string option = optionName(input);
    const double value = readOptionNumber(option, text);
    if (const auto refused = rolldamp::findInvalidValue(input, value))
        throw UsageError(optionRefusalText(rolldamp::shortestText(value), *refused));
    return value;
}

// Refuses a value of a particular that has no physical meaning, by the library's rule of
// its input: each extreme of every range is tried, and zero when a range passes through it.
void checkPhysical(const SweepRequest& request) {
    for (std::size_t c = 0; c < kSweptInputCount; ++c) {
        if (c >= rolldamp::kFirstBilgeKeelInput && c < kParticularCount && !request.withBilgeKeel)
            continue;
        for (const ValueRange& range : request.values[c].items) {
            for (double value :
                 {range.first, lastValue(range), hasZeroValue(range) ? 0.0 : range.first}) {
                if (const auto refused =
                        rolldamp::findInvalidValue(sweptInput(request, c).input, value))
                    throw UsageError(
                        optionRefusalText(rolldamp::shortestText(value), *refused));
            }
        }
    }
}

// Resolves the outputs given (an empty path: not given), each once. Two outputs must not
// be one file, and the cases file must not be an output written in place (a replaced
// output takes its place only after the last row has been read).
void resolveOutputs(SweepRequest& request, const std::string& outputPath,
                    const std::string& chartPath) {
    const OutputTarget csv = resolveOutput(outputPath.empty() ? "-" : outputPath);
    if (!outputPath.empty()) request.output = csv;
    if (!chartPath.empty()) {
        request.chart = resolveOutput(chartPath);
        if (isSameFile(csv, *request.chart)) {
            const std::string chart = "'" + escapeForMessage(chartPath) + "'";
            if (outputPath.empty())
                throw UsageError("--svg " + chart +
                                 " is standard output, where the CSV goes; give --output FILE");
            throw UsageError("--output and --svg name the same file " + chart);
        }
    }
    if (!request.cases) return;
    const OutputTarget* const outputs[] = {&csv, request.chart ? &*request.chart : nullptr};
    for (const OutputTarget* target : outputs)
        if (target && overwritesInput(*target, request.cases->descriptor()))
            throw UsageError("'" + escapeForMessage(target->given) +
                             "' is the cases file, which would be overwritten while it is read");
}

// What --svg needs: a sweep over options with exactly one varying particular, and not
// too many values of it.
void checkChartRequest(const SweepRequest& request) {
    if (request.cases) throw UsageError("--svg: a chart needs a sweep over options, not --cases");
    const std::vector<std::size_t> varying = varyingColumns(request);
    if (varying.size() != 1) {
        std::string names;
        for (std::size_t c : varying)
            names += (names.empty() ? "" : ", ") + optionName(sweptInput(request, c).input);
        throw UsageError(
            "--svg: a chart needs exactly one particular with more than one value, here " +
            std::to_string(varying.size()) + (names.empty() ? "" : " (" + names + ")"));
    }
    const std::uint64_t points = request.values[varying[0]].count;
    if (points > kMaxChartPoints)
        throw UsageError("--svg: a chart takes at most " + std::to_string(kMaxChartPoints) +
                         " values, " + optionName(sweptInput(request, varying[0]).input) + " has " +
                         std::to_string(points));
}

}  // namespace

std::optional<SweepRequest> readCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDescription, "rolldamp-sweep"};
    app.footer(footer());
    app.set_version_flag("--version", std::string("rolldamp-sweep ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    // The particulars' options, then the speed's two (one or the other).
    constexpr std::size_t kOptionCount = kParticularCount + 2;
    const auto optionInput = [](std::size_t o) {
        return o < kParticularCount ? kInputs[o].input
                                    : (o == kParticularCount ? Input::Speed : Input::Froude);
    };
    std::array<std::vector<std::string>, kOptionCount> valueTexts;
    std::array<CLI::Option*, kOptionCount> valueOptions{};
    for (std::size_t o = 0; o < kOptionCount; ++o) {
        const Input input = optionInput(o);
        valueOptions[o] = app.add_option(optionName(input), valueTexts[o],
                                         std::string(rolldamp::inputName(input).description) +
                                             (o < kParticularCount ? "" : " (0: at rest)"))
                              ->type_name("VALUES")
                              ->group(o < kParticularCount ? "Particulars" : "Speed")
                              ->allow_extra_args(false);
    }
    std::string casesPath, outputPath, chartPath, rhoText, gravityText, gmText;
    SweepRequest request;
    CLI::Option* casesOption =
        app.add_option("--cases", casesPath, "read the ships from a CSV file (- for stdin)")
            ->type_name("FILE");
    CLI::Option* outputOption =
        app.add_option("-o,--output", outputPath, "write the CSV to FILE, not to stdout")
            ->type_name("FILE");
    CLI::Option* chartOption =
        app.add_option("--svg", chartPath, "also chart the damping against the varying particular")
            ->type_name("FILE");
    CLI::Option* rhoOption =
        app.add_option(optionName(Input::WaterDensity), rhoText,
                       std::string(rolldamp::inputName(Input::WaterDensity).description) +
                           " for B44 (1025)")
            ->type_name("NUMBER");
    // Hidden: g is the method's own, for omegaHat and B44 alike. Changing it for B44 alone
    // would give a dimensional damping that disagrees with the coefficients it came from.
    CLI::Option* gravityOption = app.add_option("--gravity", gravityText)->group("");
    CLI::Option* gmOption =
        app.add_option(optionName(Input::MetacentricHeight), gmText,
                       std::string(rolldamp::inputName(Input::MetacentricHeight).description) +
                           ": adds column zeta")
            ->type_name("NUMBER");

    if (!rolldamp::io::parseCommandLine<UsageError>(app, argc, argv)) return std::nullopt;

    // An empty name (--svg "$UNSET") would mean standard output, or no chart at all.
    if (outputOption->count() && outputPath.empty())
        throw UsageError("--output: the file name is empty (- is standard output)");
    if (chartOption->count() && chartPath.empty())
        throw UsageError("--svg: the file name is empty");
    if (rhoOption->count())
        request.dimensional.waterDensity = readSetting(Input::WaterDensity, rhoText);
    if (gravityOption->count())
        throw UsageError(
            "--gravity is not an option: omegaHat and B44 both use the method's g = 9.81 m/s^2");
    if (gmOption->count())
        request.dimensional.metacentricHeight = readSetting(Input::MetacentricHeight, gmText);

    if (casesOption->count()) {
        for (std::size_t o = 0; o < kOptionCount; ++o)
            if (valueOptions[o]->count())
                throw UsageError("--cases cannot be combined with " + optionName(optionInput(o)));
        request.cases = CasesReader::open(casesPath, "--cases", rolldamp::io::kShipColumns);
        checkBilgeKeelColumns(*request.cases, indexOf(Input::BilgeKeelLength),
                              indexOf(Input::BilgeKeelBreadth));
        checkSpeedColumns(*request.cases, rolldamp::io::kSpeedColumn, rolldamp::io::kFroudeColumn);
        request.withSpeed = request.cases->hasColumn(rolldamp::io::kSpeedColumn) ||
                            request.cases->hasColumn(rolldamp::io::kFroudeColumn);
    } else {
        for (std::size_t c = 0; c < kParticularCount; ++c)
            if (!kInputs[c].optional && !valueOptions[c]->count())
                throw UsageError(optionName(kInputs[c].input) +
                                 " is required (or give --cases FILE)");
        for (std::size_t c = 0; c < kParticularCount; ++c)
            if (valueOptions[c]->count())
                request.values[c] = readOptionValues(optionName(kInputs[c].input),
                                                     joinedList(valueTexts[c]));
        // A ratio given means bilge keels; the library's rule decides, on the first value.
        const auto given = [&](Input input) {
            const rolldamp::io::ValueSet& values = request.values[indexOf(input)];
            return values.items.empty() ? std::numeric_limits<double>::quiet_NaN()
                                        : values.items.front().first;
        };
        const double length = given(Input::BilgeKeelLength);
        const double breadth = given(Input::BilgeKeelBreadth);
        if (const auto refused = rolldamp::findHalfBilgeKeelPair(length, breadth))
            throw UsageError("--" + rolldamp::io::refusalText(*refused));
        request.withBilgeKeel = rolldamp::bilgeKeelsGiven(length, breadth);
        const bool bySpeed = valueOptions[kParticularCount]->count() > 0;
        const bool byFroude = valueOptions[kParticularCount + 1]->count() > 0;
        if (bySpeed && byFroude)
            throw UsageError("give " + optionName(Input::Speed) + " or " +
                             optionName(Input::Froude) + ", not both");
        if (bySpeed || byFroude) {
            const std::size_t o = bySpeed ? kParticularCount : kParticularCount + 1;
            request.speedForm = optionInput(o);
            request.speedGiven = true;
            request.withSpeed = true;
            request.values[kSpeedInput] =
                readOptionValues(optionName(request.speedForm), joinedList(valueTexts[o]));
            // A chart whose every speed is 0 is that of the ship at rest.
            for (const ValueRange& range : request.values[kSpeedInput].items)
                if (range.first != 0.0 || lastValue(range) != 0.0) request.atSpeed = true;
        }
        if (rowCount(request) > kMaxCombinations)
            throw UsageError("the sweep has more than " + std::to_string(kMaxCombinations) +
                             " combinations; split it into smaller runs");
    }
    if (!chartPath.empty()) checkChartRequest(request);
    checkPhysical(request);
    resolveOutputs(request, outputPath, chartPath);
    return request;
}
