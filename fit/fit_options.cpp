#include "fit/fit_options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "fit/fit_batch.h"
#include "io/input_columns.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "io/value_set.h"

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
    "A FILE of - is standard output (the report is then not printed). Files are written as\n"
    "rolldamp-sweep writes them: through links, replaced only when the run succeeds.\n"
    "\n"
    "Examples:\n"
    "  rolldamp-fit --lpp 150 --lpp-b 6.5 --b-d 3.2 --cb 0.65 --cm 0.98 --og-d -0.2 \\\n"
    "    --bk-length 0.25 --bk-breadth 0.02 --gm 1.5 --hydrodyn hydrodyn.txt\n"
    "  rolldamp-fit --cases ships.csv --output fits.csv\n"
    "\n"
    "Exit status: 0 done, 1 an output could not be written, 2 bad command line, value or\n"
    "cases file (nothing named is written), 3 internal failure.";

void readFitRange(const std::string& text, rolldamp::FitInput& input) {
    const std::string_view view = text;
    const std::size_t colon = view.find(':');
    if (colon == std::string_view::npos || view.find(':', colon + 1) != std::string_view::npos ||
        parseNumber(view.substr(0, colon), input.fitFromDeg) != NumberError::None ||
        parseNumber(view.substr(colon + 1), input.fitToDeg) != NumberError::None)
        throw FitUsageError("--fit-range: " + quoteForMessage(text) +
                            " is not a range FROM:TO of roll amplitudes in degrees, such as 2:30");
}

std::vector<double> readAmplitudes(const std::string& text) {
    const ValueSet values = readOptionValues("--amplitudes", text);
    // Refused before the list is made, which a range could make of any length.
    if (values.count > rolldamp::kMaxTableAmplitudes)
        throw FitUsageError("--amplitudes: more than " +
                            std::to_string(rolldamp::kMaxTableAmplitudes) + " amplitudes");
    std::vector<double> amplitudes;
    ValueCursor cursor;
    do amplitudes.push_back(valueAt(values, cursor));
    while (advance(values, cursor));
    return amplitudes;
}

// The particulars' options: those of rolldamp-sweep but the roll amplitude and the wave
// period, which the fit sets itself.
std::vector<const InputColumn*> particularColumns() {
    std::vector<const InputColumn*> columns;
    for (const InputColumn& column : kInputColumns)
        if (&column != &kInputColumns[kRollColumn] && &column != &kInputColumns[kPeriodColumn])
            columns.push_back(&column);
    return columns;
}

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
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("rolldamp-fit ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    // Option name without dashes -> the texts given; more than one is refused below.
    std::map<std::string, std::vector<std::string>> given;
    std::map<std::string, CLI::Option*> options;
    auto addNumber = [&](const std::string& name, const std::string& help,
                         const std::string& group) {
        options[name] = app.add_option("--" + name, given[name], help)
                            ->type_name("NUMBER")
                            ->group(group)
                            ->allow_extra_args(false);
    };
    for (const InputColumn* column : particularColumns())
        addNumber(column->name, column->label, "Particulars");
    addNumber("gm", "metacentric height GM [m] (required)", "Condition");
    addNumber("natural-period", "natural roll period Tn [s] (default: IMO estimate)", "Condition");
    addNumber("rho", "water density [kg/m^3] (1025)", "Condition");

    FitRequest request;
    std::string fitRangeText = "2:30", amplitudesText = "5,10,15,20,25,30", casesPath;
    std::string jsonPath, hydroDynPath, matrixPath, outputPath;
    app.add_option("--fit-range", fitRangeText, "roll amplitudes FROM:TO [deg] of the fit (2:30)")
        ->type_name("FROM:TO")
        ->group("Fit");
    CLI::Option* amplitudesOption =
        app.add_option("--amplitudes", amplitudesText,
                       "roll amplitudes [deg] of the report's table (5,10,15,20,25,30)")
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            app.exit(error);  // --help or --version
            return std::nullopt;
        }
        throw FitUsageError(oneLine(error.what()) + " (see --help)");
    }

    // An empty name (--json "$UNSET") would mean no file at all, or standard output.
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_type_name() == "FILE" && option->count() &&
            option->as<std::string>().empty())
            throw FitUsageError(option->get_name() + ": the file name is empty");
    }

    std::map<std::string, std::string> typed;  // option name -> its one text
    for (const auto& [name, texts] : given) {
        if (texts.size() > 1)
            throw FitUsageError("--" + name + " is given more than once (" +
                                quoteForMessage(texts[0]) + ", " + quoteForMessage(texts[1]) + ")");
        if (!texts.empty()) typed[name] = texts[0];
    }
    auto number = [&](const std::string& name) {
        return readOptionNumber("--" + name, typed.at(name));
    };

    rolldamp::FitInput& input = request.input;
    readFitRange(fitRangeText, input);
    input.tableAmplitudesDeg = readAmplitudes(amplitudesText);
    if (typed.count("rho")) input.waterDensity = number("rho");

    if (casesOption->count()) {
        for (const auto& [name, text] : typed)
            if (name != "rho")
                throw FitUsageError("--cases cannot be combined with --" + name +
                                    ": the cases file gives it for each ship");
        if (!jsonPath.empty() || !hydroDynPath.empty() || !matrixPath.empty() ||
            amplitudesOption->count())
            throw FitUsageError(
                "--cases writes one CSV row per ship; --json, --hydrodyn, --matrix and "
                "--amplitudes are for one ship");
        checkBatchSettings(input, fitRangeText);
        request.cases = CasesReader::open(casesPath, "--cases", kFitCasesColumns);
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

    for (const char* name : {"lpp", "lpp-b", "b-d", "cb", "cm", "og-d", "gm"})
        if (!typed.count(name))
            throw FitUsageError(std::string("--") + name + " is required (or give --cases FILE)");
    const bool length = typed.count("bk-length") > 0;
    const bool breadth = typed.count("bk-breadth") > 0;
    if (length != breadth)
        throw FitUsageError(length ? "--bk-length needs --bk-breadth"
                                   : "--bk-breadth needs --bk-length");
    for (const InputColumn* column : particularColumns())
        if (typed.count(column->name)) input.particulars.*column->field = number(column->name);
    input.particulars.hasBilgeKeels = length;
    input.metacentricHeight = number("gm");
    if (typed.count("natural-period")) {
        input.hasNaturalPeriod = true;
        input.naturalPeriod = number("natural-period");
    }

    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        const std::string name(invalid->name);
        std::string message = "--" + name + ": " + std::string(invalid->reason);
        if (name == "fit-range")
            message += ", not " + quoteForMessage(fitRangeText);
        else if (name == "amplitudes")
            message += ", not " + quoteForMessage(amplitudesText);
        else if (typed.count(name))
            message += ", not " + quoteForMessage(typed[name]);
        throw FitUsageError(message);
    }
    resolveOutputs(request, {jsonPath, hydroDynPath, matrixPath});
    return request;
}
