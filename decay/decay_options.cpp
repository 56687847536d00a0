#include "decay/decay_options.h"

#include <CLI/CLI.hpp>
#include <map>
#include <optional>
#include <vector>

#include "io/cli_arguments.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "io/value_set.h"
#include "rolldamp/decay.h"
#include "rolldamp/inputs.h"

using rolldamp::Input;
using rolldamp::io::isInputFile;
using rolldamp::io::isSameFile;
using rolldamp::io::oneLine;
using rolldamp::io::OutputTarget;
using rolldamp::io::quoteForMessage;
using rolldamp::io::readOptionNumber;
using rolldamp::io::resolveOutput;

#ifndef ROLLDAMP_VERSION
#define ROLLDAMP_VERSION "unknown"
#endif

namespace {

constexpr const char* kDescription =
    "rolldamp-decay: the roll damping measured by roll decay tests. Reads the records of one\n"
    "condition (one decay a file, pooled), finds the extremes, fits the decay equation\n"
    "phi'' + 2 alpha phi' + beta phi' |phi'| + omega_n^2 (phi - phi_0) = 0 through the\n"
    "extinction curve and then to the records themselves, and, given the ship, writes the\n"
    "linear and quadratic damping B1 and B2 beside the method's prediction.\n";

constexpr const char* kFooter =
    "A record file is text with a header line naming the columns, one sample a line, fields\n"
    "separated by commas, tabs or blanks; # lines are comments. --time and --roll choose the\n"
    "columns by name or number (from 1); by default a column named like time, t or\n"
    "'Time [s]', and the one named roll or phi, a unit aside ('Roll [deg]'), else the one\n"
    "name that starts so and is no rate ('Roll angle', never 'Roll rate'), else the first\n"
    "two; names that leave a choice are refused. The roll is in degrees unless --radians.\n"
    "A FILE of - is standard input.\n"
    "\n"
    "With the ship's particulars and --gm, the restoring C44 = rho g volume GM and the roll\n"
    "inertia with added inertia C44 / omega_n^2 give B1 = 2 alpha (I44 + A44) [N m s/rad]\n"
    "and B2 = beta (I44 + A44) [N m s^2/rad^2], compared with the method at the measured Tn.\n"
    "\n"
    "A --json, --hydrodyn or --svg FILE of - is standard output (the report is then not\n"
    "printed). Files are written as rolldamp-fit writes them: through links, replaced only\n"
    "when the run succeeds; never over a record.\n"
    "\n"
    "Examples:\n"
    "  rolldamp-decay decay1.csv decay2.csv --svg decay.svg\n"
    "  rolldamp-decay log.txt --time 1 --roll 'Roll [rad]' --radians --lpp 150 --lpp-b 6.5 \\\n"
    "    --b-d 3.2 --cb 0.65 --cm 0.98 --og-d -0.2 --gm 1.5 --hydrodyn hydrodyn.txt\n"
    "\n"
    "Exit status: 0 done, 1 an output could not be written, 2 bad command line, record file\n"
    "or condition (nothing named is written), 3 internal failure.";

// The ship's inputs as the other tools name them: the particulars but the roll amplitude
// and the wave period (the decay gives its own), GM, rho and the speed.
std::vector<Input> shipInputs() {
    std::vector<Input> inputs;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i) {
        const Input input = rolldamp::kInputs[i].input;
        if (input != Input::Roll && input != Input::Period) inputs.push_back(input);
    }
    inputs.insert(inputs.end(), {Input::MetacentricHeight, Input::WaterDensity, Input::Speed});
    return inputs;
}

std::string optionOf(Input input) { return "--" + std::string(rolldamp::nameOf(input)); }

// The file options, in the order their files are resolved and checked.
struct OutputOption {
    const char* name;
    std::optional<OutputTarget> DecayRequest::*target;
};
constexpr OutputOption kOutputOptions[] = {
    {"--json", &DecayRequest::json},
    {"--hydrodyn", &DecayRequest::hydroDyn},
    {"--svg", &DecayRequest::svg},
};

// Resolves each file given once; two outputs to one file would leave only the last
// written, and a file to standard output takes the report's place.
void resolveOutputs(DecayRequest& request, const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].empty()) request.*kOutputOptions[i].target = resolveOutput(paths[i]);
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            const auto& a = request.*kOutputOptions[i].target;
            const auto& b = request.*kOutputOptions[j].target;
            if (a && b && isSameFile(*a, *b))
                throw DecayUsageError(std::string(kOutputOptions[i].name) + " and " + kOutputOptions[j].name +
                                      " name the same file " + quoteForMessage(paths[j]));
        }
    for (const OutputOption& option : kOutputOptions) {
        const auto& file = request.*option.target;
        if (file && file->kind == OutputTarget::Kind::Descriptor && file->descriptor == 1) return;
    }
    request.report = resolveOutput("-");
    for (const OutputOption& option : kOutputOptions) {
        const auto& file = request.*option.target;
        if (file && isSameFile(*request.report, *file))
            throw DecayUsageError(std::string(option.name) + " " + quoteForMessage(file->given) +
                                  " is standard output, where the report goes; give " + option.name +
                                  " - to write it there instead of the report");
    }
}

// An output written over a record would lose the measurement, which no run can give back:
// refused whatever name leads to the record, and whether it is replaced or written in place.
void refuseOutputsOverRecords(const DecayRequest& request) {
    auto check = [&](const std::optional<OutputTarget>& output, const std::string& written) {
        if (!output) return;
        for (const std::string& file : request.files)
            if (isInputFile(*output, file))
                throw DecayUsageError(written + " is the record file " +
                                      (file == "-" ? std::string("read on standard input") : quoteForMessage(file)) +
                                      ", which would be lost; write it to another file");
    };
    check(request.report, "standard output, where the report goes,");
    for (const OutputOption& option : kOutputOptions) {
        const auto& output = request.*option.target;
        check(output, std::string(option.name) + " " +
                          (output && output->given == "-" ? std::string("- (standard output)")
                                                          : quoteForMessage(output ? output->given : "")));
    }
}

std::string optionOf(rolldamp::DecaySetting setting) {
    return "--" + std::string(rolldamp::decaySettingName(setting).name);
}

// The setting's value as typed, by the library's rule of it.
double readSetting(rolldamp::DecaySetting setting, const std::string& text) {
    const double value = readOptionNumber(optionOf(setting), text);
    if (const auto invalid = rolldamp::findInvalidDecaySetting(setting, value))
        throw DecayUsageError(optionOf(setting) + ": " + std::string(invalid->reason) + ", not " +
                              quoteForMessage(text));
    return value;
}

}  // namespace

std::optional<DecayRequest> readDecayCommandLine(int argc, const char* const* argv) {
    CLI::App app{kDescription, "rolldamp-decay"};
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("rolldamp-decay ") + ROLLDAMP_VERSION);
    app.get_formatter()->column_width(34);

    DecayRequest request;
    app.add_option("files", request.files, "the records of one condition, one decay a file (- for stdin)")
        ->type_name("FILE")
        ->required();
    app.add_option("--time", request.columns.time, "the time column [s], by name or number")
        ->type_name("COLUMN")
        ->group("Records");
    app.add_option("--roll", request.columns.roll, "the roll column, by name or number")
        ->type_name("COLUMN")
        ->group("Records");
    app.add_flag("--radians", request.columns.radians, "the roll is in radians, not degrees")->group("Records");
    std::string minAmplitudeText = "0.5", skipText = "0";
    app.add_option(optionOf(rolldamp::DecaySetting::MinAmplitude), minAmplitudeText,
                   "leave out extremes smaller than this [deg] (0.5)")
        ->type_name("DEG")
        ->group("Analysis");
    app.add_option(optionOf(rolldamp::DecaySetting::Skip), skipText, "leave out the first half cycles of each record (0)")
        ->type_name("N")
        ->group("Analysis");

    std::map<Input, std::vector<std::string>> given;
    for (Input input : shipInputs()) {
        const rolldamp::InputName& name = rolldamp::inputName(input);
        app.add_option(optionOf(input), given[input], std::string(name.description))
            ->type_name("NUMBER")
            ->group("Ship (for B1, B2 and the method's prediction)")
            ->allow_extra_args(false);
    }
    std::vector<std::string> outputPaths(std::size(kOutputOptions));
    app.add_option("--json", outputPaths[0], "write every result as JSON to FILE")->type_name("FILE")->group("Outputs");
    app.add_option("--hydrodyn", outputPaths[1],
                   "write the measured B1 and B2 as the AddBLin and AddBQuad lines of HydroDyn")
        ->type_name("FILE")
        ->group("Outputs");
    app.add_option("--svg", outputPaths[2], "draw the records, the fit and the extinction curve")
        ->type_name("FILE")
        ->group("Outputs");

    if (!rolldamp::io::parseCommandLine<DecayUsageError>(app, argc, argv)) return std::nullopt;
    for (const CLI::Option* option : app.get_options())
        if (option->get_type_name() == "FILE" && option->count() && option->get_name() != "files" &&
            option->as<std::string>().empty())
            throw DecayUsageError(option->get_name() + ": the file name is empty");
    if (std::count(request.files.begin(), request.files.end(), "-") > 1)
        throw DecayUsageError("standard input (-) is given more than once");
    for (const std::string& file : request.files)
        if (file.empty()) throw DecayUsageError("a record file's name is empty");

    request.settings.minAmplitudeDeg = readSetting(rolldamp::DecaySetting::MinAmplitude, minAmplitudeText);
    request.settings.skipHalfCycles = static_cast<int>(readSetting(rolldamp::DecaySetting::Skip, skipText));

    std::map<Input, std::string> typed;
    for (const auto& [input, texts] : given) {
        if (texts.size() > 1)
            throw DecayUsageError(optionOf(input) + " is given more than once (" + quoteForMessage(texts[0]) + ", " +
                                  quoteForMessage(texts[1]) + ")");
        if (!texts.empty()) typed[input] = texts[0];
    }
    if (!typed.empty()) {
        for (Input input : shipInputs())
            if (!rolldamp::inputName(input).optional && !typed.count(input))
                throw DecayUsageError(optionOf(input) + " is required with " + optionOf(typed.begin()->first) +
                                      ": the ship needs every particular and GM");
        const bool length = typed.count(Input::BilgeKeelLength) > 0;
        if (length != (typed.count(Input::BilgeKeelBreadth) > 0))
            throw DecayUsageError(optionOf(length ? Input::BilgeKeelLength : Input::BilgeKeelBreadth) + " needs " +
                                  optionOf(length ? Input::BilgeKeelBreadth : Input::BilgeKeelLength));
        rolldamp::DecayShip ship;
        for (const auto& [input, text] : typed) {
            const double value = readOptionNumber(optionOf(input), text);
            const std::size_t index = rolldamp::indexOf(input);
            if (index < rolldamp::kParticularCount)
                ship.particulars.*rolldamp::kParticularFields[index] = value;
            else if (input == Input::Speed)
                ship.particulars.speed = value;
            else if (input == Input::MetacentricHeight)
                ship.metacentricHeight = value;
            else
                ship.waterDensity = value;
        }
        ship.particulars.hasBilgeKeels = length;
        if (const auto invalid = rolldamp::findInvalidDecayShip(ship)) {
            std::string message = "--" + std::string(invalid->name) + ": " + std::string(invalid->reason);
            if (typed.count(invalid->input)) message += ", not " + quoteForMessage(typed[invalid->input]);
            throw DecayUsageError(message);
        }
        request.ship = ship;
    }
    if (!outputPaths[1].empty() && !request.ship)
        throw DecayUsageError("--hydrodyn needs the ship (the particulars and --gm) for the dimensional B1 and B2");
    resolveOutputs(request, outputPaths);
    refuseOutputsOverRecords(request);
    return request;
}
