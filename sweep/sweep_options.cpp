#include "sweep/sweep_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <string>

#include "io/cases_file.h"
#include "io/cases_reader.h"
#include "io/input_columns.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "io/value_set.h"

using rolldamp::io::CasesReader;
using rolldamp::io::escapeForMessage;
using rolldamp::io::hasZeroValue;
using rolldamp::io::isSameFile;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::kParticularColumns;
using rolldamp::io::lastValue;
using rolldamp::io::oneLine;
using rolldamp::io::OutputTarget;
using rolldamp::io::overwritesInput;
using rolldamp::io::readOptionNumber;
using rolldamp::io::readOptionValues;
using rolldamp::io::resolveOutput;
using rolldamp::io::shortestText;
using rolldamp::io::ValueRange;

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

constexpr const char* kFooter =
    "VALUES of a particular: a number (10), a comma list (5,10,15), an inclusive range\n"
    "start:stop:step (5:30:5), or a list of both (0,2:10:2). Ranges are decimal: value k\n"
    "is start + k * step as if typed, and stop is included when it lies on the grid.\n"
    "Every combination of all values is computed, the last particular varying fastest;\n"
    "at most 100000000 rows. Write a negative value as --og-d=-0.3 or --og-d -0.3.\n"
    "Lpp, Lpp/B, B/d, Cb, Cm, roll, period and the bilge keel ratios must be > 0.\n"
    "\n"
    "Without --bk-length and --bk-breadth the bilge keel component is not computed.\n"
    "\n"
    "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
    "header names the columns as the options are named (lpp,lpp-b,b-d,cb,cm,og-d,roll,\n"
    "period and, optionally, bk-length,bk-breadth) in any order; each row holds numbers,\n"
    "quoted or not. Blank lines and lines starting with # are skipped. A ship whose two\n"
    "bilge keel fields are empty has no bilge keels. Rows are read one at a time.\n"
    "\n"
    "Output columns: the particulars, breadth, draft, omega, omegaHat, BFHAT, BWHAT, BEHAT,\n"
    "BBKHAT, B44HAT, B44 [N m s/rad] (from --rho), zeta (with --gm) and warnings: the\n"
    "values outside the method's ranges of validity and any result that is not finite\n"
    "(such rows are kept). --svg: the four components stacked and B44HAT as a line\n"
    "against the one particular that varies (against omegaHat when the period varies).\n"
    "An output FILE is replaced only when the run succeeds (through a symbolic link, with\n"
    "its mode); - is standard output.\n"
    "\n"
    "Examples:\n"
    "  rolldamp-sweep --lpp 100 --lpp-b 6 --b-d 3 --cb 0.7 --cm 0.95 --og-d -0.3 \\\n"
    "    --roll 10 --period 6:20:0.5 --bk-length 0.25 --bk-breadth 0.025 --svg period.svg\n"
    "  rolldamp-sweep --cases ships.csv --output results.csv\n"
    "\n"
    "Exit status: 0 done, 1 an output could not be written, 2 bad command line, value or\n"
    "cases file (nothing named written), 3 internal failure (out of memory).";

// An option given more than once stands for all its values: --roll 5 --roll 10 is
// --roll 5,10.
std::string joinedList(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
    return list;
}

double readPositiveNumber(const std::string& option, const std::string& text) {
    const double value = readOptionNumber(option, text);
    if (!(value > 0.0))
        throw UsageError(option + ": must be greater than zero, not " + shortestText(value));
    return value;
}

// Refuses a value of a particular that has no physical meaning, for the findings of the
// damping library: each extreme of every range is tried, and zero when a range passes
// through it, in a ship whose other particulars are those of the method's reference.
void checkPhysical(const SweepRequest& request) {
    rolldamp::Particulars reference;
    reference.Lpp = 100.0;
    reference.LppOverB = 6.0;
    reference.BOverD = 3.0;
    reference.Cb = 0.7;
    reference.Cm = 0.95;
    reference.OGOverD = -0.3;
    reference.phiDeg = 10.0;
    reference.Tw = 10.0;
    reference.hasBilgeKeels = request.withBilgeKeel;
    reference.lBKOverLpp = 0.25;
    reference.bBKOverB = 0.025;
    for (std::size_t c = 0; c < kInputColumns.size(); ++c) {
        for (const ValueRange& range : request.values[c].items) {
            for (double value :
                 {range.first, lastValue(range), hasZeroValue(range) ? 0.0 : range.first}) {
                rolldamp::Particulars probe = reference;
                probe.*kInputColumns[c].field = c == kRollColumn ? std::fabs(value) : value;
                if (const auto refused = rolldamp::findNonPhysical(probe))
                    throw UsageError(std::string("--") + kInputColumns[c].name + ": " +
                                     shortestText(value) +
                                     " refused: " + std::string(refused->name) + ' ' +
                                     std::string(refused->reason));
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
            names += std::string(names.empty() ? "" : ", ") + "--" + kInputColumns[c].name;
        throw UsageError(
            "--svg: a chart needs exactly one particular with more than one value, here " +
            std::to_string(varying.size()) + (names.empty() ? "" : " (" + names + ")"));
    }
    const std::uint64_t points = request.values[varying[0]].count;
    if (points > kMaxChartPoints)
        throw UsageError("--svg: a chart takes at most " + std::to_string(kMaxChartPoints) +
                         " values, --" + kInputColumns[varying[0]].name + " has " +
                         std::to_string(points));
}

}  // namespace

std::optional<SweepRequest> readCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDescription, "rolldamp-sweep"};
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("rolldamp-sweep ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    std::array<std::vector<std::string>, kInputColumns.size()> valueTexts;
    std::array<CLI::Option*, kInputColumns.size()> valueOptions{};
    for (std::size_t c = 0; c < kInputColumns.size(); ++c) {
        valueOptions[c] = app.add_option(std::string("--") + kInputColumns[c].name, valueTexts[c],
                                         kInputColumns[c].label)
                              ->type_name("VALUES")
                              ->group("Particulars")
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
        app.add_option("--rho", rhoText, "water density [kg/m^3] for B44 (1025)")
            ->type_name("NUMBER");
    // Hidden: g is the method's own, for omegaHat and B44 alike. Changing it for B44 alone
    // would give a dimensional damping that disagrees with the coefficients it came from.
    CLI::Option* gravityOption = app.add_option("--gravity", gravityText)->group("");
    CLI::Option* gmOption =
        app.add_option("--gm", gmText, "metacentric height GM [m]: adds column zeta")
            ->type_name("NUMBER");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            app.exit(error);  // --help or --version
            return std::nullopt;
        }
        throw UsageError(oneLine(error.what()) + " (see --help)");
    }

    // An empty name (--svg "$UNSET") would mean standard output, or no chart at all.
    if (outputOption->count() && outputPath.empty())
        throw UsageError("--output: the file name is empty (- is standard output)");
    if (chartOption->count() && chartPath.empty())
        throw UsageError("--svg: the file name is empty");
    if (rhoOption->count()) request.dimensional.waterDensity = readPositiveNumber("--rho", rhoText);
    if (gravityOption->count())
        throw UsageError(
            "--gravity is not an option: omegaHat and B44 both use the method's g = 9.81 m/s^2");
    if (gmOption->count())
        request.dimensional.metacentricHeight = readPositiveNumber("--gm", gmText);

    if (casesOption->count()) {
        for (std::size_t c = 0; c < kInputColumns.size(); ++c)
            if (valueOptions[c]->count())
                throw UsageError(std::string("--cases cannot be combined with --") +
                                 kInputColumns[c].name);
        request.cases = CasesReader::open(casesPath, "--cases", kParticularColumns);
    } else {
        for (std::size_t c = 0; c < kFirstBilgeKeelColumn; ++c)
            if (!valueOptions[c]->count())
                throw UsageError(std::string("--") + kInputColumns[c].name +
                                 " is required (or give --cases FILE)");
        const bool length = valueOptions[kFirstBilgeKeelColumn]->count() > 0;
        const bool breadth = valueOptions[kFirstBilgeKeelColumn + 1]->count() > 0;
        if (length != breadth)
            throw UsageError(length ? "--bk-length needs --bk-breadth"
                                    : "--bk-breadth needs --bk-length");
        request.withBilgeKeel = length;
        for (std::size_t c = 0; c < kInputColumns.size(); ++c)
            if (valueOptions[c]->count())
                request.values[c] = readOptionValues(std::string("--") + kInputColumns[c].name,
                                                     joinedList(valueTexts[c]));
        if (rowCount(request) > kMaxCombinations)
            throw UsageError("the sweep has more than " + std::to_string(kMaxCombinations) +
                             " combinations; split it into smaller runs");
    }
    if (!chartPath.empty()) checkChartRequest(request);
    checkPhysical(request);
    resolveOutputs(request, outputPath, chartPath);
    return request;
}
