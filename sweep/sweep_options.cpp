#include "sweep/sweep_options.h"

#include "sweep/cases_file.h"
#include "sweep/input_columns.h"
#include "sweep/value_set.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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
    "start:stop:step (5:30:5), or a list of both (0,2:10:2). A range ends at the last value\n"
    "that does not pass stop. Every combination of all values is computed, the last\n"
    "particular varying fastest; at most 100000000 rows. Write a negative value as\n"
    "--og-d=-0.3 or --og-d -0.3.\n"
    "\n"
    "Without --bk-length and --bk-breadth the bilge keel component is not computed.\n"
    "\n"
    "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
    "header names the columns as the options are named (lpp,lpp-b,b-d,cb,cm,og-d,roll,\n"
    "period and, optionally, bk-length,bk-breadth) in any order; each row holds plain\n"
    "numbers. Blank lines and lines starting with # are skipped. A ship whose two bilge\n"
    "keel fields are empty has no bilge keels.\n"
    "\n"
    "Output columns: the particulars, breadth, draft, omega, omegaHat, BFHAT, BWHAT, BEHAT,\n"
    "BBKHAT, B44HAT, B44 [N m s/rad] (from --rho), zeta (with --gm) and\n"
    "warnings: the values outside the method's ranges of validity (such rows are kept).\n"
    "--svg: the four components stacked and B44HAT as a line against the one particular\n"
    "that varies (against omegaHat when the period varies).\n"
    "\n"
    "Examples:\n"
    "  rolldamp-sweep --lpp 100 --lpp-b 6 --b-d 3 --cb 0.7 --cm 0.95 --og-d -0.3 \\\n"
    "    --roll 10 --period 6:20:0.5 --bk-length 0.25 --bk-breadth 0.025 --svg period.svg\n"
    "  rolldamp-sweep --cases ships.csv --output results.csv\n"
    "\n"
    "Exit status: 0 done, 2 bad command line or cases file (nothing written), 1 an output\n"
    "could not be written.";

// An option given more than once stands for all its values: --roll 5 --roll 10 is
// --roll 5,10.
std::string joinedList(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
    return list;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

ValueSet readValues(const std::string& option, const std::string& text) {
    const ValueSetParse parse = parseValueSet(text);
    const std::string item(parse.item);
    switch (parse.error) {
        case ValueSetError::None: return parse.values;
        case ValueSetError::EmptyList: throw UsageError(option + ": empty list of values");
        case ValueSetError::EmptyItem: throw UsageError(option + ": empty item in the list '" + text + "'");
        case ValueSetError::MalformedNumber:
            throw UsageError(option + ": '" + item + "' is not a finite decimal number or range");
        case ValueSetError::MalformedRange:
            throw UsageError(option + ": '" + item + "' is not a range start:stop:step");
        case ValueSetError::ZeroStep: throw UsageError(option + ": the range '" + item + "' has a zero step");
        case ValueSetError::WrongSignStep:
            throw UsageError(option + ": the step of the range '" + item + "' leads away from its stop");
        case ValueSetError::TooManyValues:
            throw UsageError(option + ": more than " + std::to_string(kMaxCombinations) + " values");
    }
    throw UsageError(option + ": invalid values");
}

double readPositiveNumber(const std::string& option, const std::string& text) {
    double value = 0.0;
    if (parseNumber(text, value) != NumberError::None)
        throw UsageError(option + ": '" + text + "' is not a finite decimal number");
    if (!(value > 0.0)) throw UsageError(option + ": must be greater than zero, not " + text);
    return value;
}

std::string readWholeInput(const std::string& path) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto failure = [&] {
        return UsageError("--cases: cannot read '" + path + "': " + std::strerror(errno));
    };
    if (fd < 0) throw failure();
    std::string text;
    char chunk[65536];
    while (true) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const UsageError error = failure();
            if (!standardInput) close(fd);
            throw error;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    if (!standardInput) close(fd);
    return text;
}

std::string casesErrorMessage(const std::string& path, const CasesParse& parse) {
    const std::string where = (path == "-" ? std::string("<stdin>") : path) + ':' + std::to_string(parse.line) + ": ";
    switch (parse.error) {
        case CasesError::None: break;
        case CasesError::NoHeader: return where + "no header line naming the columns";
        case CasesError::UnknownColumn: return where + "unknown column '" + parse.column + "'";
        case CasesError::DuplicateColumn: return where + "column '" + parse.column + "' given twice";
        case CasesError::MissingColumn: return where + "no column '" + parse.column + "'";
        case CasesError::FieldCount:
            return where + std::to_string(parse.foundFields) + " fields where the header has " +
                   std::to_string(parse.expectedFields);
        case CasesError::MalformedNumber:
            return where + "'" + parse.field + "' in column " + parse.column + " is not a finite decimal number";
        case CasesError::HalfBilgeKeel:
            return where + "bk-length and bk-breadth must be both filled or both empty";
    }
    return where + "malformed line";
}

std::vector<rolldamp::Particulars> readCases(const std::string& path) {
    CasesParse parse = parseCases(readWholeInput(path));
    if (parse.error != CasesError::None) throw UsageError(casesErrorMessage(path, parse));
    return std::move(parse.ships);
}

// What --svg needs: a sweep over options with exactly one varying particular, and not
// too many values of it.
void checkChartRequest(const SweepRequest& request) {
    if (request.cases) throw UsageError("--svg: a chart needs a sweep over options, not --cases");
    const std::vector<std::size_t> varying = varyingColumns(request);
    if (varying.size() != 1) {
        std::string names;
        for (std::size_t c : varying) names += std::string(names.empty() ? "" : ", ") + "--" + kInputColumns[c].name;
        throw UsageError("--svg: a chart needs exactly one particular with more than one value, here " +
                         std::to_string(varying.size()) + (names.empty() ? "" : " (" + names + ")"));
    }
    const std::uint64_t points = request.values[varying[0]].count;
    if (points > kMaxChartPoints)
        throw UsageError("--svg: a chart takes at most " + std::to_string(kMaxChartPoints) + " values, --" +
                         kInputColumns[varying[0]].name + " has " + std::to_string(points));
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
    std::string casesPath, rhoText, gravityText, gmText;
    SweepRequest request;
    CLI::Option* casesOption =
        app.add_option("--cases", casesPath,
                       "read the ships from a CSV file (- for stdin)")
            ->type_name("FILE");
    app.add_option("-o,--output", request.outputPath,
                   "write the CSV to FILE, not to stdout")
        ->type_name("FILE");
    app.add_option("--svg", request.chartPath,
                   "also chart the damping against the varying particular")
        ->type_name("FILE");
    CLI::Option* rhoOption =
        app.add_option("--rho", rhoText, "water density [kg/m^3] for B44 (1025)")->type_name("NUMBER");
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

    if (rhoOption->count()) request.dimensional.waterDensity = readPositiveNumber("--rho", rhoText);
    if (gravityOption->count())
        throw UsageError("--gravity is not an option: omegaHat and B44 both use the method's g = 9.81 m/s^2");
    if (gmOption->count()) request.dimensional.metacentricHeight = readPositiveNumber("--gm", gmText);

    if (casesOption->count()) {
        for (std::size_t c = 0; c < kInputColumns.size(); ++c)
            if (valueOptions[c]->count())
                throw UsageError(std::string("--cases cannot be combined with --") + kInputColumns[c].name);
        request.cases = readCases(casesPath);
    } else {
        for (std::size_t c = 0; c < kFirstBilgeKeelColumn; ++c)
            if (!valueOptions[c]->count())
                throw UsageError(std::string("--") + kInputColumns[c].name + " is required (or give --cases FILE)");
        const bool length = valueOptions[kFirstBilgeKeelColumn]->count() > 0;
        const bool breadth = valueOptions[kFirstBilgeKeelColumn + 1]->count() > 0;
        if (length != breadth)
            throw UsageError(length ? "--bk-length needs --bk-breadth" : "--bk-breadth needs --bk-length");
        request.withBilgeKeel = length;
        for (std::size_t c = 0; c < kInputColumns.size(); ++c)
            if (valueOptions[c]->count())
                request.values[c] = readValues(std::string("--") + kInputColumns[c].name, joinedList(valueTexts[c]));
        if (rowCount(request) > kMaxCombinations)
            throw UsageError("the sweep has more than " + std::to_string(kMaxCombinations) +
                             " combinations; split it into smaller runs");
    }
    if (!request.chartPath.empty()) checkChartRequest(request);
    return request;
}
