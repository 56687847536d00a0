#include "fit/fit_options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <map>
#include <vector>

#include "sweep/input_columns.h"
#include "sweep/value_set.h"

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

// A table of more amplitudes than this is no longer a table a person reads.
constexpr std::uint64_t kMaxTableAmplitudes = 1000;

constexpr const char* kDescription =
    "rolldamp-fit: roll damping as simulation tools take it. Evaluates the simplified\n"
    "prediction method at the natural roll period over a range of roll amplitudes, fits a\n"
    "linear and a quadratic damping coefficient to it, and derives the fraction of critical\n"
    "damping and the decay coefficients; writes them as a report, JSON, OpenFAST HydroDyn\n"
    "input lines or a 6x6 damping matrix.\n";

constexpr const char* kFooter =
    "Without --natural-period, Tn is estimated by the IMO weather criterion (2008 IS Code):\n"
    "Tn = 2 C B / sqrt(GM), C = 0.373 + 0.023 B/d - 0.043 Lpp/100. The roll inertia with\n"
    "added inertia follows as C44 / omega_n^2, C44 = rho g volume GM.\n"
    "\n"
    "B1 [N m s/rad] and B2 [N m s^2/rad^2] are fitted, minimising the squared relative\n"
    "differences, to the method's equivalent linear damping over --fit-range:\n"
    "B_eq(phi_a) = B1 + 8/(3 pi) omega_n phi_a B2, for the moment B1 p + B2 p |p| at roll\n"
    "rate p about the longitudinal axis through the centre of gravity.\n"
    "\n"
    "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
    "header names the columns as the options are named (lpp,lpp-b,b-d,cb,cm,og-d,gm and,\n"
    "optionally, bk-length,bk-breadth,natural-period); an empty natural-period is estimated.\n"
    "Writes one CSV row per ship to --output (standard output by default).\n"
    "\n"
    "A FILE of - is standard output (the report is then not printed). Files appear only when\n"
    "the run succeeds.\n"
    "\n"
    "Examples:\n"
    "  rolldamp-fit --lpp 150 --lpp-b 6.5 --b-d 3.2 --cb 0.65 --cm 0.98 --og-d -0.2 \\\n"
    "    --bk-length 0.25 --bk-breadth 0.02 --gm 1.5 --hydrodyn hydrodyn.txt\n"
    "  rolldamp-fit --cases ships.csv --output fits.csv\n"
    "\n"
    "Exit status: 0 done, 2 bad command line or cases file (nothing written), 1 an output\n"
    "could not be written.";

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

double readNumber(const std::string& option, const std::string& text) {
    double value = 0.0;
    if (parseNumber(text, value) != NumberError::None)
        throw FitUsageError(option + ": '" + text + "' is not a finite decimal number");
    return value;
}

void readFitRange(const std::string& text, rolldamp::FitInput& input) {
    const std::size_t colon = text.find(':');
    double from = 0.0, to = 0.0;
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos ||
        parseNumber(std::string_view(text).substr(0, colon), from) != NumberError::None ||
        parseNumber(std::string_view(text).substr(colon + 1), to) != NumberError::None)
        throw FitUsageError("--fit-range: '" + text +
                            "' is not a range FROM:TO of roll amplitudes in degrees, such as 2:30");
    input.fitFromDeg = from;
    input.fitToDeg = to;
}

std::vector<double> readAmplitudes(const std::string& text) {
    const ValueSetParse parse = parseValueSet(text);
    if (parse.error != ValueSetError::None)
        throw FitUsageError("--amplitudes: '" + text +
                            "' is not a list of amplitudes in degrees, such as 5,10,15 or 5:30:5");
    if (parse.values.count > kMaxTableAmplitudes)
        throw FitUsageError("--amplitudes: more than " + std::to_string(kMaxTableAmplitudes) +
                            " amplitudes");
    std::vector<double> amplitudes;
    ValueCursor cursor;
    do amplitudes.push_back(valueAt(parse.values, cursor));
    while (advance(parse.values, cursor));
    return amplitudes;
}

}  // namespace

bool writesFileToStandardOutput(const FitRequest& request) {
    return request.jsonPath == "-" || request.hydroDynPath == "-" || request.matrixPath == "-";
}

std::optional<FitRequest> readFitCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDescription, "rolldamp-fit"};
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("rolldamp-fit ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    // The particulars as rolldamp-sweep names them, one value each; the fit sets the roll
    // amplitude and the wave period itself.
    // Option name without dashes -> the texts given; more than one is refused below, by name.
    std::map<std::string, std::vector<std::string>> given;
    std::map<std::string, std::string> typed;  // option name -> its one text
    std::vector<const InputColumn*> particularColumns;
    for (const InputColumn& column : kInputColumns) {
        if (&column == &kInputColumns[kRollColumn] || &column == &kInputColumns[kPeriodColumn])
            continue;
        particularColumns.push_back(&column);
    }
    std::map<std::string, CLI::Option*> options;
    auto addValue = [&](const std::string& name, const std::string& help,
                        const std::string& group) {
        options[name] = app.add_option("--" + name, given[name], help)
                            ->type_name("NUMBER")
                            ->group(group)
                            ->allow_extra_args(false);
    };
    for (const InputColumn* column : particularColumns)
        addValue(column->name, column->label, "Particulars");
    addValue("gm", "metacentric height GM [m] (required)", "Condition");
    addValue("natural-period", "natural roll period Tn [s] (default: IMO estimate)", "Condition");
    addValue("rho", "water density [kg/m^3] (1025)", "Condition");

    FitRequest request;
    std::string fitRangeText = "2:30", amplitudesText = "5,10,15,20,25,30";
    app.add_option("--fit-range", fitRangeText, "roll amplitudes FROM:TO [deg] of the fit (2:30)")
        ->type_name("FROM:TO")
        ->group("Fit");
    app.add_option("--amplitudes", amplitudesText,
                   "roll amplitudes [deg] of the report's table (5,10,15,20,25,30)")
        ->type_name("LIST")
        ->group("Fit");
    app.add_option("--json", request.jsonPath, "write every result as JSON to FILE")
        ->type_name("FILE")
        ->group("Outputs");
    app.add_option("--hydrodyn", request.hydroDynPath,
                   "write the AddBLin and AddBQuad lines of an OpenFAST HydroDyn input file")
        ->type_name("FILE")
        ->group("Outputs");
    app.add_option("--matrix", request.matrixPath, "write the 6x6 additional linear damping matrix")
        ->type_name("FILE")
        ->group("Outputs");
    CLI::Option* casesOption =
        app.add_option("--cases", request.casesPath, "fit every ship of a CSV file (- for stdin)")
            ->type_name("FILE")
            ->group("Batch");
    CLI::Option* outputOption =
        app.add_option("-o,--output", request.outputPath, "write the batch's CSV to FILE")
            ->type_name("FILE")
            ->group("Batch");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            app.exit(error);  // --help or --version
            return std::nullopt;
        }
        throw FitUsageError(oneLine(error.what()) + " (see --help)");
    }

    for (const auto& [name, texts] : given) {
        if (texts.size() > 1)
            throw FitUsageError("--" + name + " is given more than once ('" + texts[0] + "', '" +
                                texts[1] + "')");
        if (!texts.empty()) typed[name] = texts[0];
    }

    rolldamp::FitInput& input = request.input;
    readFitRange(fitRangeText, input);
    input.tableAmplitudesDeg = readAmplitudes(amplitudesText);
    if (options["rho"]->count()) input.waterDensity = readNumber("--rho", typed["rho"]);

    if (casesOption->count()) {
        for (const auto& [name, option] : options)
            if (option->count() && name != "rho")
                throw FitUsageError("--cases cannot be combined with --" + name +
                                    ": the cases file gives it for each ship");
        for (const std::string* path :
             {&request.jsonPath, &request.hydroDynPath, &request.matrixPath})
            if (!path->empty())
                throw FitUsageError(
                    "--cases writes one CSV row per ship; --json, --hydrodyn and --matrix are "
                    "for one ship");
        return request;
    }
    if (outputOption->count())
        throw FitUsageError(
            "--output is the CSV of a batch (--cases); for one ship use --json, "
            "--hydrodyn or --matrix");

    for (const char* name : {"lpp", "lpp-b", "b-d", "cb", "cm", "og-d", "gm"})
        if (!options[name]->count())
            throw FitUsageError(std::string("--") + name + " is required (or give --cases FILE)");
    const bool length = options["bk-length"]->count() > 0;
    const bool breadth = options["bk-breadth"]->count() > 0;
    if (length != breadth)
        throw FitUsageError(length ? "--bk-length needs --bk-breadth"
                                   : "--bk-breadth needs --bk-length");
    for (const InputColumn* column : particularColumns)
        if (options[column->name]->count())
            input.particulars.*column->field =
                readNumber(std::string("--") + column->name, typed[column->name]);
    input.particulars.hasBilgeKeels = length;
    input.metacentricHeight = readNumber("--gm", typed["gm"]);
    if (options["natural-period"]->count()) {
        input.hasNaturalPeriod = true;
        input.naturalPeriod = readNumber("--natural-period", typed["natural-period"]);
    }

    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        const std::string name(invalid->name);
        std::string message = "--" + name + ": " + std::string(invalid->reason);
        if (name == "fit-range")
            message += ", not '" + fitRangeText + "'";
        else if (name == "amplitudes")
            message += ", not '" + amplitudesText + "'";
        else if (options.count(name) && options[name]->count())
            message += ", not '" + typed[name] + "'";
        throw FitUsageError(message);
    }

    // Two outputs to one place would leave only the last one written.
    const std::string* paths[] = {&request.jsonPath, &request.hydroDynPath, &request.matrixPath};
    const char* names[] = {"--json", "--hydrodyn", "--matrix"};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            if (!paths[i]->empty() && *paths[i] == *paths[j])
                throw FitUsageError(std::string(names[i]) + " and " + names[j] +
                                    " name the same file '" + *paths[i] + "'");
    return request;
}
