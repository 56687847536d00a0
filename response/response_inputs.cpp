/*
 * Turns rolldamp-response's own command-line options into a ResponseRequest. addResponseOptions
 * registers every kOptions entry as a text option whose typed text lands in
 * ResponseOptions::texts. The readers below then parse those texts after CLI parsing:
 * refuseOptionsOutOfMode rejects options the mode does not take, and readWaves, readSeaState,
 * readDamping and readScatter fill the request. Each hands its values to one of the library's
 * findInvalid checks and turns a refusal into a ResponseUsageError that quotes the text the user
 * typed. An input missing from kOptions makes given() and texts.at() throw std::out_of_range, so
 * registration must come first and must cover every input they ask about.
 */
#include "response/response_inputs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "rolldamp/io/cli_arguments.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/value_set.h"
#include "rolldamp/number_text.h"

using rolldamp::ResponseInput;
using rolldamp::io::quoteForMessage;

namespace {

// One registered option: type is the placeholder shown in --help, note is appended to the
// library's description, and section is the --help group it is listed under.
struct ResponseOption {
    ResponseInput input;
    const char* type;
    const char* note;  // after the library's description in --help
    const char* section;
};

constexpr const char* kDamping = "Damping";
constexpr const char* kRegular = "Regular waves";
constexpr const char* kSea = "Sea state";
constexpr const char* kSimulation = "Simulation";

// Registered in this order. Occurrences is absent because it is only a scatter table's column.
constexpr ResponseOption kOptions[] = {
    {ResponseInput::LinearDamping, rolldamp::io::kNumberType, ", with B2 (default: the method's)", kDamping},
    {ResponseInput::QuadraticDamping, rolldamp::io::kNumberType, ", with B1", kDamping},
    {ResponseInput::WaveSlopeCoefficient, rolldamp::io::kNumberType, "", kDamping},
    {ResponseInput::WavePeriod, rolldamp::io::kValuesType, "", kRegular},
    {ResponseInput::WaveHeight, rolldamp::io::kNumberType, "", kRegular},
    {ResponseInput::Steepness, rolldamp::io::kNumberType, ", instead of the height", kRegular},
    {ResponseInput::SignificantWaveHeight, rolldamp::io::kNumberType, "", kSea},
    {ResponseInput::ZeroCrossingPeriod, rolldamp::io::kNumberType, "", kSea},
    {ResponseInput::PeakPeriod, rolldamp::io::kNumberType, ", instead of Tz", kSea},
    {ResponseInput::Spectrum, "NAME", " (two-parameter)", kSea},
    {ResponseInput::Gamma, rolldamp::io::kNumberType, " (3.3)", kSea},
    {ResponseInput::Duration, rolldamp::io::kNumberType, " (10800)", kSea},
    {ResponseInput::MaxFrequency, rolldamp::io::kNumberType, " (5 max(omega_p, omega_n))", kSea},
    {ResponseInput::RollLimit, rolldamp::io::kNumberType, "", kSea},
    {ResponseInput::Height, rolldamp::io::kNumberType, "", "Outputs"},
    {ResponseInput::Seed, "N", " (0)", kSimulation},
    {ResponseInput::Realisations, "N", " (5)", kSimulation},
};

// The options only regular waves take, and those only sea states take (a scatter table's
// too, but Tz and Tp, which its rows give).
constexpr ResponseInput kRegularOnly[] = {ResponseInput::WaveHeight, ResponseInput::Steepness};
// Seed and Realisations are also sea-only. Height is in neither list, because readWaves and
// readSeaState both read it.
constexpr ResponseInput kSeaOnly[] = {ResponseInput::ZeroCrossingPeriod, ResponseInput::PeakPeriod,
                                      ResponseInput::Spectrum,           ResponseInput::Gamma,
                                      ResponseInput::Duration,           ResponseInput::MaxFrequency,
                                      ResponseInput::RollLimit,          ResponseInput::Seed,
                                      ResponseInput::Realisations};

// Parses the typed text of an option; readOptionNumber gets the option's name for its own error
// messages.
double number(const ResponseOptions& options, ResponseInput input) {
    return rolldamp::io::readOptionNumber(optionName(input), options.texts.at(input));
}

// Always throws, carrying the refusal worded with the option's typed text.
[[noreturn]] void refuse(const rolldamp::ResponseRefusal& refusal, const ResponseOptions& options) {
    throw ResponseUsageError(refusalWithOptions(refusal, options));
}

}  // namespace

// Finds the option whose library name is the refusal's name. Its text is shown only if the user
// gave it, escaped with escapeForMessage's limit of 60. If the refused value was a default that
// nobody typed, shown stays empty and only the reason is reported.
std::string refusalWithOptions(const rolldamp::ResponseRefusal& refusal, const ResponseOptions& options) {
    std::string shown;
    for (const ResponseOption& option : kOptions)
        if (rolldamp::nameOf(option.input) == refusal.name && options.given(option.input))
            shown = rolldamp::io::escapeForMessage(options.texts.at(option.input), 60);
    return responseRefusalText(refusal, shown);
}

std::string optionName(ResponseInput input) { return "--" + std::string(rolldamp::nameOf(input)); }

// With name "gamma", shown "-1" and reason R, the result is "--gamma: -1 refused: gamma R"; with
// shown empty it is "--gamma: R".
std::string responseRefusalText(const rolldamp::ResponseRefusal& refusal, const std::string& shown) {
    const std::string name(refusal.name);
    const std::string reason = name + " " + std::string(refusal.reason);
    return "--" + name + ": " + (shown.empty() ? std::string(refusal.reason) : shown + " refused: " + reason);
}

void addResponseOptions(CLI::App& app, ResponseOptions& options) {
    for (const ResponseOption& option : kOptions) {
        // The library's table is indexed by the enum value, so its rows must follow the enum's
        // order.
        const auto& entry = rolldamp::kResponseInputs[static_cast<std::size_t>(option.input)];
        // Binds the option to texts[input]. Inserting later keys into a std::map keeps earlier
        // references valid, so every binding still holds after the loop.
        options.options[option.input] = rolldamp::io::addTextOption(
            app, optionName(option.input), options.texts[option.input],
            std::string(entry.description) + option.note, option.type, option.section);
    }
}

// In regular waves, every sea-only option and --simulate are refused. Any other mode (a sea state
// or a scatter table) refuses only the height and the steepness. Whether Seed and Realisations
// suit --simulate is checked later, in readSeaState.
void refuseOptionsOutOfMode(const ResponseOptions& options, ResponseMode mode, bool simulate) {
    const std::string seaStates = optionName(ResponseInput::SignificantWaveHeight) + " or --scatter";
    if (mode != ResponseMode::RegularWaves) {
        for (const ResponseInput input : kRegularOnly)
            if (options.given(input))
                throw ResponseUsageError(optionName(input) + " is for regular waves (" +
                                         optionName(ResponseInput::WavePeriod) + "), not for a sea state");
        return;
    }
    for (const ResponseInput input : kSeaOnly)
        if (options.given(input))
            throw ResponseUsageError(optionName(input) + " is for a sea state (" + seaStates +
                                     "), not for regular waves");
    if (simulate)
        throw ResponseUsageError("--simulate is for a sea state (" + seaStates + "), not for regular waves");
}

void readWaves(const ResponseOptions& options, ResponseRequest& request) {
    rolldamp::RegularWaves& waves = request.waves;
    const std::string heightOption = optionName(ResponseInput::WaveHeight);
    const std::string steepnessOption = optionName(ResponseInput::Steepness);
    waves.bySteepness = options.given(ResponseInput::Steepness);
    // Both flags equal means both options were given or neither was; the bySteepness flag tells
    // which message applies.
    if (waves.bySteepness == options.given(ResponseInput::WaveHeight))
        throw ResponseUsageError(waves.bySteepness ? "give " + heightOption + " or " + steepnessOption + ", not both"
                                                   : optionName(ResponseInput::WavePeriod) + " needs " +
                                                         heightOption + " H [m] or " + steepnessOption + " H/lambda");
    const std::string& periodText = options.texts.at(ResponseInput::WavePeriod);
    const rolldamp::io::ValueSet periods =
        rolldamp::io::readOptionValues(optionName(ResponseInput::WavePeriod), periodText);
    // Takes the value under the cursor before the first advance, then one more after each
    // successful advance, so the periods hold the set's values in the order the cursor visits
    // them.
    rolldamp::io::ValueCursor cursor;
    do waves.periods.push_back(rolldamp::io::valueAt(periods, cursor));
    while (rolldamp::io::advance(periods, cursor));
    (waves.bySteepness ? waves.steepness : waves.waveHeight) =
        number(options, waves.bySteepness ? ResponseInput::Steepness : ResponseInput::WaveHeight);
    waves.hasHeight = options.given(ResponseInput::Height);
    if (waves.hasHeight) waves.height = number(options, ResponseInput::Height);
    // The library judges the assembled waves; refuse() reports the offending option with its typed
    // text.
    if (const auto invalid = rolldamp::findInvalidRegularWaves(waves)) refuse(*invalid, options);
}

void readSeaState(const ResponseOptions& options, ResponseRequest& request) {
    rolldamp::SeaState& sea = request.seaState;
    rolldamp::SeaStateSettings& settings = request.settings;
    // Only a single sea state reads Hs and a period here; in scatter mode each row of the table
    // gives them.
    if (request.mode == ResponseMode::SeaState) {
        const bool byTz = options.given(ResponseInput::ZeroCrossingPeriod);
        sea.byPeakPeriod = options.given(ResponseInput::PeakPeriod);
        // Same equality test as in readWaves: true and true means both periods were given, false
        // and false means neither.
        if (byTz == sea.byPeakPeriod)
            throw ResponseUsageError(
                byTz ? "give " + optionName(ResponseInput::ZeroCrossingPeriod) + " or " +
                           optionName(ResponseInput::PeakPeriod) + ", not both"
                     : optionName(ResponseInput::SignificantWaveHeight) + " needs " +
                           optionName(ResponseInput::ZeroCrossingPeriod) + " T or " +
                           optionName(ResponseInput::PeakPeriod) + " T");
        sea.significantWaveHeight = number(options, ResponseInput::SignificantWaveHeight);
        sea.period = number(options, sea.byPeakPeriod ? ResponseInput::PeakPeriod : ResponseInput::ZeroCrossingPeriod);
    }
    if (options.given(ResponseInput::Spectrum)) {
        const std::string& text = options.texts.at(ResponseInput::Spectrum);
        // An unknown name gives an empty optional; the message then lists the two names in
        // kSpectrumNames.
        const auto kind = rolldamp::spectrumNamed(text);
        if (!kind)
            throw ResponseUsageError(optionName(ResponseInput::Spectrum) + ": " + quoteForMessage(text) +
                                     " is not a spectrum: " + std::string(rolldamp::kSpectrumNames[0]) + " or " +
                                     std::string(rolldamp::kSpectrumNames[1]));
        sea.spectrum = *kind;
    }
    if (options.given(ResponseInput::Gamma)) {
        // Checked after --spectrum is applied, so without --spectrum the default kind already in
        // sea decides whether gamma is taken.
        if (sea.spectrum != rolldamp::SpectrumKind::Jonswap)
            throw ResponseUsageError(optionName(ResponseInput::Gamma) + " is for " +
                                     optionName(ResponseInput::Spectrum) + " " +
                                     std::string(nameOf(rolldamp::SpectrumKind::Jonswap)));
        sea.gamma = number(options, ResponseInput::Gamma);
    }
    if (options.given(ResponseInput::Duration)) settings.duration = number(options, ResponseInput::Duration);
    // The assignment inside the condition both sets the has-flag and decides whether the value is
    // read.
    if ((settings.hasMaxFrequency = options.given(ResponseInput::MaxFrequency)))
        settings.maxFrequency = number(options, ResponseInput::MaxFrequency);
    if ((settings.hasRollLimit = options.given(ResponseInput::RollLimit)))
        settings.rollLimitDeg = number(options, ResponseInput::RollLimit);
    if ((settings.hasHeight = options.given(ResponseInput::Height)))
        settings.height = number(options, ResponseInput::Height);
    // settings.simulate must already be set when this runs, or both options are refused.
    for (const ResponseInput input : {ResponseInput::Seed, ResponseInput::Realisations})
        if (options.given(input) && !settings.simulate)
            throw ResponseUsageError(optionName(input) + " is for --simulate");
    if (options.given(ResponseInput::Seed)) {
        // Blanks are trimmed first. The text is refused if from_chars reports an error (a minus
        // sign, a non-digit, or a value too large) or if any character is left over, for example
        // "12x" stopping at 'x'.
        const std::string_view text = rolldamp::io::trimBlanks(options.texts.at(ResponseInput::Seed));
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), settings.seed);
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            throw ResponseUsageError(optionName(ResponseInput::Seed) + ": " +
                                     quoteForMessage(options.texts.at(ResponseInput::Seed)) +
                                     " is not a whole number from 0 to " +
                                     std::to_string(std::numeric_limits<std::uint64_t>::max()));
    }
    if (options.given(ResponseInput::Realisations)) {
        // 2.5 or 1e10 becomes 0, and the library then refuses 0 as out of range. -3 passes
        // unchanged for the library to judge. The 1e9 bound keeps the cast within int.
        const double count = number(options, ResponseInput::Realisations);
        // Not a whole number within an int: the library's refusal of a count outside its range.
        settings.realisations = count == std::floor(count) && std::fabs(count) <= 1e9 ? static_cast<int>(count) : 0;
    }
    // A scatter table's rows give Hs and Tz, checked as they are read.
    const auto invalid = request.mode == ResponseMode::Scatter
                             ? rolldamp::findInvalidSeaStateSettings(sea.spectrum, sea.gamma, settings)
                             : rolldamp::findInvalidSeaState(sea, settings);
    // Scatter mode checks only the spectrum, gamma and settings; the rows are checked in
    // readScatter.
    if (invalid) refuse(*invalid, options);
}

namespace {

// The text of the damping file, "-" standard input.
std::string dampingFileText(const std::string& path) {
    // Path "-" keeps std::cin. Any other path is opened in binary mode and read whole.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        in = &file;
    }
    std::string text{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
    // Reading to the end sets eof, which passes. A stream that failed without reaching eof, such
    // as a file that never opened, is refused.
    if (!*in && !in->eof())
        throw ResponseUsageError("--damping: cannot read " + quoteForMessage(path) + ": " + std::strerror(errno));
    return text;
}

}  // namespace

// The wave slope coefficient is read on its own terms. The damping comes either from B1 and B2,
// which must be given together, or from the file, but never from both. hasDampingCoefficients
// marks either source.
void readDamping(const ResponseOptions& options, const std::string& dampingPath, ResponseRequest& request) {
    rolldamp::ResponseShip& ship = request.ship;
    const bool linear = options.given(ResponseInput::LinearDamping);
    const bool quadratic = options.given(ResponseInput::QuadraticDamping);
    const std::string linearOption = optionName(ResponseInput::LinearDamping);
    const std::string quadraticOption = optionName(ResponseInput::QuadraticDamping);
    if (options.given(ResponseInput::WaveSlopeCoefficient)) {
        ship.hasWaveSlopeCoefficient = true;
        ship.waveSlopeCoefficient = number(options, ResponseInput::WaveSlopeCoefficient);
    }
    if (!dampingPath.empty() && (linear || quadratic))
        throw ResponseUsageError("give --damping FILE or " + linearOption + " and " + quadraticOption + ", not both");
    if (linear != quadratic)
        throw ResponseUsageError((linear ? linearOption : quadraticOption) + " needs " +
                                 (linear ? quadraticOption : linearOption) +
                                 ": the measured damping is the two coefficients (0 for none)");
    ship.hasDampingCoefficients = linear || !dampingPath.empty();
    if (linear) {
        ship.linearDamping = number(options, ResponseInput::LinearDamping);
        ship.quadraticDamping = number(options, ResponseInput::QuadraticDamping);
    } else if (!dampingPath.empty()) {
        const std::string named = "--damping " + (dampingPath == "-" ? std::string("-") : quoteForMessage(dampingPath));
        // Called with allow_exceptions false, so malformed JSON yields a discarded value instead
        // of throwing; an array or a bare number is refused as not an object.
        const nlohmann::json json = nlohmann::json::parse(dampingFileText(dampingPath), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            throw ResponseUsageError(named + " is not a JSON object, as rolldamp-fit and rolldamp-decay write");
        for (const ResponseInput input : {ResponseInput::LinearDamping, ResponseInput::QuadraticDamping}) {
            // The JSON key is the library's keyword for the input, which is not necessarily the
            // option's name.
            const std::string key(rolldamp::kResponseInputs[static_cast<std::size_t>(input)].keyword);
            const auto value = json.find(key);
            // A missing key and a non-number value, such as a string or null, are refused alike.
            if (value == json.end() || !value->is_number())
                throw ResponseUsageError(named + " has no number under \"" + key +
                                         "\" (rolldamp-decay writes it only with the ship's particulars and --gm)");
            (input == ResponseInput::LinearDamping ? ship.linearDamping : ship.quadraticDamping) = value->get<double>();
        }
    }
}

// Without a damping file, the refusal quotes the typed option. With a file, it quotes the value
// read from the file through shortestText. A refusal named after B1 shows the linear coefficient;
// any other name shows the quadratic one.
std::string refusedDampingText(const rolldamp::ResponseRefusal& refusal, const ResponseOptions& options,
                               const std::string& dampingPath, const rolldamp::ResponseShip& ship) {
    if (dampingPath.empty()) return refusalWithOptions(refusal, options);
    const bool linear = refusal.name == rolldamp::nameOf(ResponseInput::LinearDamping);
    return "--damping " + quoteForMessage(dampingPath) + ": " +
           responseRefusalText(refusal, rolldamp::shortestText(linear ? ship.linearDamping : ship.quadraticDamping));
}

std::unique_ptr<rolldamp::io::CasesReader> readScatter(const std::string& path, ResponseRequest& request) {
    // The column order fixes the indices 0 to 2 that value() and rowError() use below.
    static constexpr rolldamp::io::CasesColumn kColumns[] = {
        {rolldamp::nameOf(ResponseInput::SignificantWaveHeight)},
        {rolldamp::nameOf(ResponseInput::ZeroCrossingPeriod)},
        {rolldamp::nameOf(ResponseInput::Occurrences)},
    };
    auto reader = rolldamp::io::CasesReader::open(path, "--scatter", kColumns);
    // The name by which messages later refer to the table; standard input appears as "<stdin>".
    request.scatterName = path == "-" ? "<stdin>" : rolldamp::io::escapeForMessage(path);
    // Each row is checked alone, as a one-row table. A refusal with row 0 is skipped in the loop
    // and left to the whole-table check. Otherwise rowError is called for the column named in the
    // refusal; if no column carries that name, it is not called.
    while (reader->next()) {
        const rolldamp::ScatterRow row{reader->value(0), reader->value(1), reader->value(2)};
        request.scatter.push_back(row);
        // The row alone: its own values' rules (the table's total is the whole table's).
        if (const auto invalid = rolldamp::findInvalidScatter({row}); invalid && invalid->row != 0)
            for (std::size_t c = 0; c < std::size(kColumns); ++c)
                if (kColumns[c].name == invalid->name)
                    reader->rowError(c, rolldamp::shortestText(reader->value(c)) + " refused: " +
                                            std::string(invalid->name) + " " + std::string(invalid->reason));
    }
    // Runs once every row has been read, so rules over the whole table, such as the occurrences'
    // total, see every row.
    if (const auto invalid = rolldamp::findInvalidScatter(request.scatter))
        throw ResponseUsageError("--scatter " + quoteForMessage(request.scatterName) + ": " +
                                 std::string(invalid->name) + " " + std::string(invalid->reason));
    // The reader has been read to its end.
    return reader;
}
