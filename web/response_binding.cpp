// The page's door into the roll response (rolldamp/response.h): the "Roll in waves"
// section. The ship is the one of the page's form, read from the block of inputs that
// binding.cpp keeps (rd_inputs, in the order of rolldamp::kInputs, then the bilge keel flag
// and the knots); the waves and the measured damping come through a block of their own,
// one slot for each input of rolldamp::kResponseInputs. Every number the section shows is
// a double the library computed here.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rolldamp/fit.h"
#include "rolldamp/inputs.h"
#include "rolldamp/response.h"

// binding.cpp's block of the form's inputs.
extern "C" {
double* rd_inputs();
int rd_has_bilge_keels_slot();
int rd_knots_slot();
}

namespace {

using rolldamp::ResponseInput;

// One slot for each input of kResponseInputs, in its order, then the page's choices: the
// regular waves by steepness (1) or by height (0), the sea state by Tp (1) or Tz (0), the
// spectrum's index in kSpectrumNames. An optional input that is not a number is not given
// (duration and gamma: the library's defaults); the page writes infinity for text typed
// where a number belongs, which the library refuses by name.
constexpr std::size_t kBySteepness = rolldamp::kResponseInputs.size();
constexpr std::size_t kByPeakPeriod = kBySteepness + 1;
constexpr std::size_t kSpectrumIndex = kByPeakPeriod + 1;
constexpr std::size_t kSlotCount = kSpectrumIndex + 1;
double slots[kSlotCount];

double slot(ResponseInput input) { return slots[static_cast<std::size_t>(input)]; }
bool given(ResponseInput input) { return !std::isnan(slot(input)); }

// The two dampings the section compares: the method's, and the measured B1 and B2 when
// given.
enum Damping { kMethod = 0, kMeasured = 1, kDampings = 2 };
std::optional<rolldamp::RollModel> models[kDampings];

constexpr std::size_t kRegularColumns = rolldamp::kRegularWaveColumns.size() - 1;  // no warnings
static_assert(rolldamp::kRegularWaveColumns.back().field == nullptr, "the warnings come last");
constexpr int kMostRegularPeriods = 1000;
std::vector<double> regularRows[kDampings];
rolldamp::RegularWaveResult regularResults[kDampings];
double regularFirst = 0.0;

double seaValues[kDampings][rolldamp::kSeaStateKeys.size()];
rolldamp::SeaStateResult seaResults[kDampings];

std::string text;

rolldamp::FitInput shipOfTheForm() {
    const double* inputs = rd_inputs();
    const auto value = [&](rolldamp::Input input) { return inputs[rolldamp::indexOf(input)]; };
    rolldamp::FitInput fit;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i)
        fit.particulars.*rolldamp::kParticularFields[i] = inputs[i];
    fit.particulars.hasBilgeKeels = inputs[rd_has_bilge_keels_slot()] != 0.0;
    fit.particulars.speed = inputs[rd_knots_slot()] * rolldamp::kMetresPerSecondPerKnot;
    fit.metacentricHeight = value(rolldamp::Input::MetacentricHeight);
    fit.hasNaturalPeriod = !std::isnan(value(rolldamp::Input::NaturalPeriod));
    if (fit.hasNaturalPeriod) fit.naturalPeriod = value(rolldamp::Input::NaturalPeriod);
    fit.waterDensity = value(rolldamp::Input::WaterDensity);
    return fit;
}

rolldamp::ResponseShip responseShip(bool measured) {
    rolldamp::ResponseShip ship;
    ship.ship = shipOfTheForm();
    ship.hasWaveSlopeCoefficient = given(ResponseInput::WaveSlopeCoefficient);
    if (ship.hasWaveSlopeCoefficient) ship.waveSlopeCoefficient = slot(ResponseInput::WaveSlopeCoefficient);
    ship.hasDampingCoefficients = measured;
    if (measured) {
        ship.linearDamping = slot(ResponseInput::LinearDamping);
        ship.quadraticDamping = slot(ResponseInput::QuadraticDamping);
    }
    return ship;
}

rolldamp::SeaState seaState() {
    rolldamp::SeaState state;
    state.significantWaveHeight = slot(ResponseInput::SignificantWaveHeight);
    state.byPeakPeriod = slots[kByPeakPeriod] != 0.0;
    state.period = slot(state.byPeakPeriod ? ResponseInput::PeakPeriod : ResponseInput::ZeroCrossingPeriod);
    state.spectrum = static_cast<rolldamp::SpectrumKind>(static_cast<int>(slots[kSpectrumIndex]));
    if (given(ResponseInput::Gamma)) state.gamma = slot(ResponseInput::Gamma);
    return state;
}

rolldamp::SeaStateSettings seaStateSettings() {
    rolldamp::SeaStateSettings settings;
    if (given(ResponseInput::Duration)) settings.duration = slot(ResponseInput::Duration);
    settings.hasRollLimit = given(ResponseInput::RollLimit);
    if (settings.hasRollLimit) settings.rollLimitDeg = slot(ResponseInput::RollLimit);
    settings.hasHeight = given(ResponseInput::Height);
    if (settings.hasHeight) settings.height = slot(ResponseInput::Height);
    return settings;
}

rolldamp::RegularWaves regularWaves(std::vector<double> periods) {
    rolldamp::RegularWaves waves;
    waves.periods = std::move(periods);
    waves.bySteepness = slots[kBySteepness] != 0.0;
    waves.waveHeight = slot(ResponseInput::WaveHeight);
    waves.steepness = slot(ResponseInput::Steepness);
    waves.hasHeight = given(ResponseInput::Height);
    waves.height = slot(ResponseInput::Height);
    return waves;
}

const char* refusalText(const std::optional<rolldamp::ResponseRefusal>& refusal) {
    text.clear();
    if (refusal) {
        text.append(refusal->name);
        text += '\t';
        text.append(refusal->reason);
    }
    return text.c_str();
}

std::vector<double> grid(double first, double last, int count) {
    std::vector<double> periods(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        periods[static_cast<std::size_t>(i)] = count < 2 ? first : first + ((last - first) * i) / (count - 1);
    return periods;
}

bool breaks(double period) {
    return rolldamp::findInvalidRegularWaves(regularWaves({period})).has_value();
}

const char* warningLines(const std::vector<rolldamp::ResponseWarning>& warnings) {
    for (const rolldamp::ResponseWarning& warning : warnings) text += warning.code + '\t' + warning.message + '\n';
    return text.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double* rd_response_inputs() { return slots; }
EMSCRIPTEN_KEEPALIVE int rd_response_by_steepness_slot() { return static_cast<int>(kBySteepness); }
EMSCRIPTEN_KEEPALIVE int rd_response_by_peak_period_slot() { return static_cast<int>(kByPeakPeriod); }
EMSCRIPTEN_KEEPALIVE int rd_response_spectrum_slot() { return static_cast<int>(kSpectrumIndex); }

// The library's tables; their texts are literals, so their views end in a terminating zero.
EMSCRIPTEN_KEEPALIVE int rd_response_input_count() { return static_cast<int>(rolldamp::kResponseInputs.size()); }
EMSCRIPTEN_KEEPALIVE const char* rd_response_input_name(int i) {
    return rolldamp::kResponseInputs[static_cast<std::size_t>(i)].name.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_response_input_symbol(int i) {
    return rolldamp::kResponseInputs[static_cast<std::size_t>(i)].symbol.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_response_input_unit(int i) {
    return rolldamp::kResponseInputs[static_cast<std::size_t>(i)].unit.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_response_input_description(int i) {
    return rolldamp::kResponseInputs[static_cast<std::size_t>(i)].description.data();
}
EMSCRIPTEN_KEEPALIVE int rd_regular_column_count() { return static_cast<int>(kRegularColumns); }
EMSCRIPTEN_KEEPALIVE const char* rd_regular_column_name(int i) {
    return rolldamp::kRegularWaveColumns[static_cast<std::size_t>(i)].name.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_regular_column_unit(int i) {
    return rolldamp::kRegularWaveColumns[static_cast<std::size_t>(i)].unit.data();
}
EMSCRIPTEN_KEEPALIVE int rd_sea_state_key_count() { return static_cast<int>(rolldamp::kSeaStateKeys.size()); }
EMSCRIPTEN_KEEPALIVE const char* rd_sea_state_key_name(int i) {
    return rolldamp::kSeaStateKeys[static_cast<std::size_t>(i)].name.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_sea_state_key_unit(int i) {
    return rolldamp::kSeaStateKeys[static_cast<std::size_t>(i)].unit.data();
}
EMSCRIPTEN_KEEPALIVE int rd_spectrum_count() { return static_cast<int>(rolldamp::kSpectrumNames.size()); }
EMSCRIPTEN_KEEPALIVE const char* rd_spectrum_name(int i) {
    return rolldamp::kSpectrumNames[static_cast<std::size_t>(i)].data();
}
EMSCRIPTEN_KEEPALIVE double rd_response_default_duration() { return rolldamp::kDefaultDuration; }
EMSCRIPTEN_KEEPALIVE double rd_response_default_gamma() { return rolldamp::kDefaultGamma; }

// Checks the ship of the form (GM given), the measured damping (both or neither) and the
// sea state, and prepares the models of the dampings: "" or "<name>\t<reason>" for the
// first input refused, named as the library's tables name it.
EMSCRIPTEN_KEEPALIVE const char* rd_response_prepare() {
    models[kMethod].reset();
    models[kMeasured].reset();
    const bool measured = given(ResponseInput::LinearDamping) || given(ResponseInput::QuadraticDamping);
    const rolldamp::ResponseShip ship = responseShip(measured);
    // The pair first: B2 not given is no reason to call B2 invalid.
    auto refusal = rolldamp::findUnpairedDamping(given(ResponseInput::LinearDamping),
                                                 given(ResponseInput::QuadraticDamping));
    if (!refusal) refusal = rolldamp::findInvalidResponseShip(ship);
    if (!refusal) refusal = rolldamp::findInvalidSeaState(seaState(), seaStateSettings());
    if (refusal) return refusalText(refusal);
    models[kMethod] = rolldamp::prepareRollModel(responseShip(false));
    if (measured) models[kMeasured] = rolldamp::prepareRollModel(ship);
    return refusalText(std::nullopt);
}

EMSCRIPTEN_KEEPALIVE double rd_response_natural_period() {
    return models[kMethod] ? models[kMethod]->naturalPeriod : std::nan("");
}
EMSCRIPTEN_KEEPALIVE double rd_response_wave_slope_coefficient() {
    return models[kMethod] ? models[kMethod]->waveSlopeCoefficient : std::nan("");
}
EMSCRIPTEN_KEEPALIVE int rd_response_measured() { return models[kMeasured] ? 1 : 0; }

// The roll in regular waves of count periods (at most kMostRegularPeriods) from first to
// last, evenly spaced, for each damping prepared. A wave of the height given breaks at
// short periods: the periods then start at the shortest where it does not (to within a
// thousandth of the range), rd_regular_first(). "" or the refusal of the waves.
EMSCRIPTEN_KEEPALIVE const char* rd_regular(double first, double last, int count) {
    for (auto& rows : regularRows) rows.clear();
    count = std::clamp(count, 1, kMostRegularPeriods);
    if (!models[kMethod]) return refusalText(std::nullopt);
    if (slots[kBySteepness] == 0.0 && breaks(first) && !breaks(last)) {
        double low = first, high = last;  // breaks at low, not at high
        while (high - low > 1e-3 * (last - first)) {
            const double middle = low + (high - low) / 2.0;
            (breaks(middle) ? low : high) = middle;
        }
        first = high;
    }
    regularFirst = first;
    const rolldamp::RegularWaves waves = regularWaves(grid(first, last, count));
    if (auto refusal = rolldamp::findInvalidRegularWaves(waves)) return refusalText(refusal);
    for (int which = 0; which < kDampings; ++which) {
        if (!models[which]) continue;
        regularResults[which] = rolldamp::regularWaveResponse(*models[which], waves);
        std::vector<double>& rows = regularRows[which];
        for (const rolldamp::RegularWaveRow& row : regularResults[which].rows)
            for (std::size_t c = 0; c < kRegularColumns; ++c)
                rows.push_back(row.*rolldamp::kRegularWaveColumns[c].field);
    }
    return refusalText(std::nullopt);
}
EMSCRIPTEN_KEEPALIVE double rd_regular_first() { return regularFirst; }
// The rows of a damping, kRegularWaveColumns but the warnings, one after the other; null
// when not computed.
EMSCRIPTEN_KEEPALIVE double* rd_regular_rows(int which) {
    return regularRows[which].empty() ? nullptr : regularRows[which].data();
}
EMSCRIPTEN_KEEPALIVE int rd_regular_row_count(int which) {
    return static_cast<int>(regularRows[which].size() / kRegularColumns);
}
EMSCRIPTEN_KEEPALIVE int rd_regular_method_evaluations() { return regularResults[kMethod].methodEvaluations; }

// The warnings of the last curve of a damping, "<code>\t<message>" a line: the model's,
// then the rows'.
EMSCRIPTEN_KEEPALIVE const char* rd_regular_warnings(int which) {
    text.clear();
    if (regularRows[which].empty()) return text.c_str();
    warningLines(regularResults[which].warnings);
    for (const rolldamp::RegularWaveRow& row : regularResults[which].rows) warningLines(row.warnings);
    return text.c_str();
}

// The sea state with a damping prepared: rd_sea_state_values(which) in the order of
// kSeaStateKeys, NaN for a key that is no number of the result (the spectrum's name, the
// units, the warnings) and for an optional one not asked for; the iterations as a double.
EMSCRIPTEN_KEEPALIVE double* rd_sea_state(int which) {
    double* values = seaValues[which];
    std::fill(std::begin(seaValues[which]), std::end(seaValues[which]), std::nan(""));
    if (!models[which]) return values;
    seaResults[which] = rolldamp::seaStateResponse(*models[which], seaState(), seaStateSettings());
    const rolldamp::SeaStateResult& result = seaResults[which];
    for (std::size_t i = 0; i < rolldamp::kSeaStateKeys.size(); ++i) {
        const rolldamp::SeaStateKey& key = rolldamp::kSeaStateKeys[i];
        if (key.field) values[i] = result.*key.field;
        else if (key.value == rolldamp::SeaStateValue::Iterations) values[i] = result.iterations;
    }
    return values;
}
EMSCRIPTEN_KEEPALIVE const char* rd_sea_state_warnings(int which) {
    text.clear();
    return models[which] ? warningLines(seaResults[which].warnings) : text.c_str();
}

}  // extern "C"
