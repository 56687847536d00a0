// rolldamp._core's roll response (rolldamp.response): the ship's roll in regular waves,
// one row per broadcast case, and in a sea state, as the dict of the program's JSON. The
// library checks every value and computes every number; this file only carries them across
// under the library's names.

#include "response_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "rolldamp/fit.h"
#include "rolldamp/inputs.h"
#include "rolldamp/response.h"

namespace py = pybind11;

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The ship of response()'s arguments: the particulars as fit takes them (NaN in both bilge
// keel ratios: no bilge keels), the speed [m/s] or a Froude number, gm, the natural period
// (None: the IMO estimate), rho, r (None: the default) and (B1, B2) (None: the method's).
using ShipArguments =
    std::tuple<std::array<double, rolldamp::kParticularCount>, double, bool, double,
               std::optional<double>, double, std::optional<double>,
               std::optional<std::array<double, 2>>>;

// The Python keyword of an input the library names as the tools do, the ship's or the
// response's.
std::string keywordOf(std::string_view name) {
    if (const auto input = rolldamp::inputNamed(name))
        return std::string(rolldamp::inputName(*input).keyword);
    for (const rolldamp::ResponseInputName& entry : rolldamp::kResponseInputs)
        if (entry.name == name) return std::string(entry.keyword);
    return std::string(name);
}

// (keyword, reason, index): index the broadcast case of the refused value, -1 for one
// value.
py::tuple refusal(std::string_view name, std::string_view reason, py::ssize_t index = -1) {
    return py::make_tuple(keywordOf(name), std::string(reason), index);
}

struct Ship {
    rolldamp::ResponseShip ship;
    bool froude = false;
    double givenSpeed = 0.0;
};

Ship shipOf(const ShipArguments& arguments) {
    const auto& [particulars, speed, froude, gm, naturalPeriod, rho, slope, damping] = arguments;
    Ship s;
    rolldamp::FitInput& fit = s.ship.ship;
    rolldamp::Particulars& p = fit.particulars;
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = particulars[k];
    p.hasBilgeKeels = rolldamp::bilgeKeelsGiven(
        particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelLength)],
        particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth)]);
    s.froude = froude;
    s.givenSpeed = speed;
    p.speed = froude ? rolldamp::speedFromFroude(speed, p.Lpp) : speed;
    fit.metacentricHeight = gm;
    fit.hasNaturalPeriod = naturalPeriod.has_value();
    fit.naturalPeriod = naturalPeriod.value_or(0.0);
    fit.waterDensity = rho;
    s.ship.hasWaveSlopeCoefficient = slope.has_value();
    s.ship.waveSlopeCoefficient = slope.value_or(0.0);
    s.ship.hasDampingCoefficients = damping.has_value();
    if (damping) {
        s.ship.linearDamping = (*damping)[0];
        s.ship.quadraticDamping = (*damping)[1];
    }
    return s;
}

// The library's refusal of the ship, a speed given as a Froude number named as given (a
// Froude number the rule takes can still give a speed beyond the largest double).
std::optional<py::tuple> shipRefusal(const Ship& s) {
    const auto invalid = rolldamp::findInvalidResponseShip(s.ship);
    if (!invalid) return std::nullopt;
    if (s.froude && invalid->name == rolldamp::nameOf(rolldamp::Input::Speed)) {
        if (const auto froude = rolldamp::findInvalidValue(rolldamp::Input::Froude, s.givenSpeed))
            return refusal(froude->name, froude->reason);
        return refusal(rolldamp::nameOf(rolldamp::Input::Froude),
                       "gives a speed Fn sqrt(g Lpp) beyond the largest number");
    }
    return refusal(invalid->name, invalid->reason);
}

py::list warningList(const std::vector<rolldamp::ResponseWarning>& warnings) {
    py::list list;
    for (const rolldamp::ResponseWarning& w : warnings) {
        py::dict entry;
        entry[py::str(std::string(rolldamp::kCodeKey))] = w.code;
        entry[py::str(std::string(rolldamp::kMessageKey))] = w.message;
        list.append(entry);
    }
    return list;
}

// The sea state's key of a number of its result.
const rolldamp::SeaStateKey& seaStateKey(double rolldamp::SeaStateResult::*field) {
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field == field) return key;
    throw std::logic_error("a number of the sea state's result without a key");
}

// The ship's numbers that a result of regular waves carries beside its rows, named and
// with units as a sea state's keys name the same numbers.
using ModelNumber = std::pair<double rolldamp::SeaStateResult::*, double rolldamp::RollModel::*>;
constexpr std::array<ModelNumber, 4> kModelNumbers{{
    {&rolldamp::SeaStateResult::naturalPeriod, &rolldamp::RollModel::naturalPeriod},
    {&rolldamp::SeaStateResult::restoring, &rolldamp::RollModel::restoring},
    {&rolldamp::SeaStateResult::rollInertia, &rolldamp::RollModel::rollInertia},
    {&rolldamp::SeaStateResult::waveSlopeCoefficient, &rolldamp::RollModel::waveSlopeCoefficient},
}};

// Regular waves, one row per case of the arrays (each of count values): periods [s],
// values the wave heights [m] or, bySteepness, the steepnesses, heights the heights above
// the roll axis [m] or None. Returns the dict, or the first refusal (keyword, reason,
// index).
py::object regular(const ShipArguments& arguments, const DoubleArray& periods,
                   const DoubleArray& values, bool bySteepness,
                   const std::optional<DoubleArray>& heights) {
    const auto count = static_cast<std::size_t>(periods.size());
    if (static_cast<std::size_t>(values.size()) != count ||
        (heights && static_cast<std::size_t>(heights->size()) != count))
        throw py::value_error("the arrays of regular waves must be of one length");
    const Ship s = shipOf(arguments);
    if (auto refused = shipRefusal(s)) return *refused;
    const double* T = periods.data();
    const double* v = values.data();
    const double* h = heights ? heights->data() : nullptr;
    if (count == 0)
        if (const auto invalid = rolldamp::findInvalidRegularWaves({}))
            return refusal(invalid->name, invalid->reason);
    for (std::size_t i = 0; i < count; ++i) {
        rolldamp::RegularWaves waves;
        waves.periods = {T[i]};
        waves.bySteepness = bySteepness;
        (bySteepness ? waves.steepness : waves.waveHeight) = v[i];
        waves.hasHeight = h != nullptr;
        waves.height = h ? h[i] : 0.0;
        if (const auto invalid = rolldamp::findInvalidRegularWaves(waves))
            return refusal(invalid->name, invalid->reason, static_cast<py::ssize_t>(i));
    }

    rolldamp::RollModel model;
    std::vector<rolldamp::RegularWaveRow> rows(count);
    {
        py::gil_scoped_release release;
        model = rolldamp::prepareRollModel(s.ship);
        for (std::size_t i = 0; i < count; ++i) {
            // The height of a steepness as regularWaveResponse makes it.
            const double waveHeight = bySteepness ? v[i] * rolldamp::waveLength(T[i]) : v[i];
            rows[i] = rolldamp::regularWaveRow(model, T[i], waveHeight, h != nullptr, h ? h[i] : 0.0);
        }
    }

    py::dict columns, units;
    for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns) {
        const py::str name(std::string(column.name));
        if (column.field == nullptr) {
            py::list perRow(count);
            for (std::size_t i = 0; i < count; ++i) perRow[i] = warningList(rows[i].warnings);
            columns[name] = perRow;
            continue;
        }
        DoubleArray array(static_cast<py::ssize_t>(count));
        double* out = array.mutable_data();
        for (std::size_t i = 0; i < count; ++i) out[i] = rows[i].*column.field;
        columns[name] = array;
        units[name] = std::string(column.unit);
    }
    py::dict result;
    for (const auto& [key, field] : kModelNumbers) {
        const rolldamp::SeaStateKey& named = seaStateKey(key);
        result[py::str(std::string(named.name))] = model.*field;
        units[py::str(std::string(named.name))] = std::string(named.unit);
    }
    result[py::str(std::string(rolldamp::kRegularWavesKey))] = columns;
    result[py::str(std::string(rolldamp::kWarningsKey))] = warningList(model.warnings);
    result[py::str(std::string(rolldamp::kUnitsKey))] = units;
    return result;
}

// The refusal of a spectrum's name that is none of the library's, listing them.
py::tuple spectrumRefusal() {
    std::string reason = "must be one of";
    for (const std::string_view name : rolldamp::kSpectrumNames)
        reason += (reason.back() == 'f' ? " " : ", ") + std::string(name);
    return refusal(rolldamp::nameOf(rolldamp::ResponseInput::Spectrum), reason);
}

// The settings of a sea state as the arguments give them.
struct SeaStateArguments {
    double duration;
    std::optional<double> maxFrequency, rollLimitDeg, height;
    bool simulate;
    std::uint64_t seed;
    int realisations;
};

rolldamp::SeaStateSettings settingsOf(const SeaStateArguments& a) {
    rolldamp::SeaStateSettings settings;
    settings.duration = a.duration;
    settings.hasMaxFrequency = a.maxFrequency.has_value();
    settings.maxFrequency = a.maxFrequency.value_or(0.0);
    settings.hasRollLimit = a.rollLimitDeg.has_value();
    settings.rollLimitDeg = a.rollLimitDeg.value_or(0.0);
    settings.hasHeight = a.height.has_value();
    settings.height = a.height.value_or(0.0);
    settings.simulate = a.simulate;
    settings.seed = a.seed;
    settings.realisations = a.realisations;
    return settings;
}

// The units of the numbers of a sea state that the settings ask for.
py::dict unitsDict(const rolldamp::SeaStateSettings& settings) {
    py::dict units;
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (rolldamp::seaStateKeyHasUnit(key) && rolldamp::seaStateKeyShown(key, settings))
            units[py::str(std::string(key.name))] = std::string(key.unit);
    return units;
}

// One sea state's keys of kSeaStateKeys that the settings ask for, in its order: units
// only when given, and a scatter table's occurrences after the periods.
py::dict stateDict(const rolldamp::SeaStateResult& result, const rolldamp::SeaStateSettings& settings,
                   const py::dict* units, const double* occurrences) {
    py::dict json;
    using Value = rolldamp::SeaStateValue;
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys) {
        if (!rolldamp::seaStateKeyShown(key, settings)) continue;
        const py::str name(std::string(key.name));
        switch (key.value) {
        case Value::Number:
        case Value::Optional: json[name] = result.*key.field; break;
        case Value::SpectrumName: json[name] = std::string(rolldamp::nameOf(result.spectrum)); break;
        case Value::Iterations: json[name] = result.iterations; break;
        case Value::Units:
            if (units) json[name] = *units;
            break;
        case Value::Warnings: json[name] = warningList(result.warnings); break;
        }
        if (occurrences && key.field == &rolldamp::SeaStateResult::zeroCrossingPeriod)
            json[py::str(std::string(rolldamp::nameOf(rolldamp::ResponseInput::Occurrences)))] = *occurrences;
    }
    return json;
}

// A sea state: the dict of the program's JSON, every key of kSeaStateKeys that the
// settings ask for, in its order; or the first refusal (keyword, reason, -1).
py::object seaState(const ShipArguments& arguments, double hs, double period, bool byPeakPeriod,
                    const std::string& spectrum, double gamma, double duration,
                    std::optional<double> maxFrequency, std::optional<double> rollLimitDeg,
                    std::optional<double> height, bool simulate, std::uint64_t seed,
                    int realisations) {
    const Ship s = shipOf(arguments);
    if (auto refused = shipRefusal(s)) return *refused;
    const auto kind = rolldamp::spectrumNamed(spectrum);
    if (!kind) return spectrumRefusal();
    rolldamp::SeaState state;
    state.significantWaveHeight = hs;
    state.byPeakPeriod = byPeakPeriod;
    state.period = period;
    state.spectrum = *kind;
    state.gamma = gamma;
    const rolldamp::SeaStateSettings settings = settingsOf(
        {duration, maxFrequency, rollLimitDeg, height, simulate, seed, realisations});
    if (const auto invalid = rolldamp::findInvalidSeaState(state, settings))
        return refusal(invalid->name, invalid->reason);

    rolldamp::SeaStateResult result;
    {
        py::gil_scoped_release release;
        result = rolldamp::seaStateResponse(rolldamp::prepareRollModel(s.ship), state, settings);
    }
    const py::dict units = unitsDict(settings);
    return stateDict(result, settings, &units, nullptr);
}

// A scatter table, one sea state a row of the arrays hs, tz and occurrences (each of one
// length): the dict of the program's JSON of --scatter, or the first refusal (keyword,
// reason, the row's index or -1).
py::object scatter(const ShipArguments& arguments, const DoubleArray& hs, const DoubleArray& tz,
                   const DoubleArray& occurrences, const std::string& spectrum, double gamma,
                   double duration, std::optional<double> maxFrequency,
                   std::optional<double> rollLimitDeg, std::optional<double> height, bool simulate,
                   std::uint64_t seed, int realisations) {
    const auto count = static_cast<std::size_t>(hs.size());
    if (static_cast<std::size_t>(tz.size()) != count || static_cast<std::size_t>(occurrences.size()) != count)
        throw py::value_error("the arrays of a scatter table must be of one length");
    const Ship s = shipOf(arguments);
    if (auto refused = shipRefusal(s)) return *refused;
    const auto kind = rolldamp::spectrumNamed(spectrum);
    if (!kind) return spectrumRefusal();
    const rolldamp::SeaStateSettings settings = settingsOf(
        {duration, maxFrequency, rollLimitDeg, height, simulate, seed, realisations});
    if (const auto invalid = rolldamp::findInvalidSeaStateSettings(*kind, gamma, settings))
        return refusal(invalid->name, invalid->reason);
    std::vector<rolldamp::ScatterRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) rows[i] = {hs.data()[i], tz.data()[i], occurrences.data()[i]};
    if (const auto invalid = rolldamp::findInvalidScatter(rows))
        return refusal(invalid->name, invalid->reason,
                       invalid->row == 0 ? -1 : static_cast<py::ssize_t>(invalid->row - 1));

    rolldamp::ScatterResult result;
    {
        py::gil_scoped_release release;
        result = rolldamp::scatterResponse(rolldamp::prepareRollModel(s.ship), rows, *kind, gamma, settings);
    }
    py::dict json;
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.value == rolldamp::SeaStateValue::SpectrumName)
            json[py::str(std::string(key.name))] = std::string(rolldamp::nameOf(*kind));
    json[py::str(std::string(rolldamp::kScatterTotalOccurrencesKey))] = result.totalOccurrences;
    if (settings.hasRollLimit)
        json[py::str(std::string(seaStateKey(&rolldamp::SeaStateResult::exceedanceProbability).name))] =
            result.exceedanceProbability;
    py::list states;
    for (std::size_t i = 0; i < count; ++i)
        states.append(stateDict(result.states[i], settings, nullptr, &rows[i].occurrences));
    json[py::str(std::string(rolldamp::kScatterStatesKey))] = states;
    py::dict units = unitsDict(settings);
    units[py::str(std::string(rolldamp::nameOf(rolldamp::ResponseInput::Occurrences)))] = "1";
    units[py::str(std::string(rolldamp::kScatterTotalOccurrencesKey))] = "1";
    json[py::str(std::string(rolldamp::kUnitsKey))] = units;
    return json;
}

}  // namespace

void registerResponse(py::module_& m) {
    m.def("response_regular", &regular, py::arg("ship"), py::arg("periods"), py::arg("values"),
          py::arg("by_steepness"), py::arg("heights"),
          "The roll in regular waves, one row per case of the arrays (periods [s]; wave "
          "heights [m] or, by_steepness, steepnesses; heights above the roll axis [m] or "
          "None). Returns the dict of the rows' columns and the ship's numbers, or (keyword, "
          "reason, index) of the first refusal.");
    m.def("response_sea_state", &seaState, py::arg("ship"), py::arg("hs"), py::arg("period"),
          py::arg("by_peak_period"), py::arg("spectrum"), py::arg("gamma"), py::arg("duration"),
          py::arg("max_frequency"), py::arg("roll_limit"), py::arg("height"), py::arg("simulate"),
          py::arg("seed"), py::arg("realisations"),
          "The roll in one sea state (period Tz, or Tp with by_peak_period). Returns the dict "
          "of the sea state's JSON, or (keyword, reason, -1) of the first refusal.");

    m.def("response_scatter", &scatter, py::arg("ship"), py::arg("hs"), py::arg("tz"),
          py::arg("occurrences"), py::arg("spectrum"), py::arg("gamma"), py::arg("duration"),
          py::arg("max_frequency"), py::arg("roll_limit"), py::arg("height"), py::arg("simulate"),
          py::arg("seed"), py::arg("realisations"),
          "The roll in every sea state of a scatter table (one row per case of the arrays "
          "hs [m], tz [s] and occurrences). Returns the dict of the scatter table's JSON, or "
          "(keyword, reason, index) of the first refusal, -1 for a value not of a row.");

    py::list inputs;
    for (const rolldamp::ResponseInputName& input : rolldamp::kResponseInputs)
        inputs.append(py::make_tuple(std::string(input.name), std::string(input.keyword),
                                     std::string(input.unit), std::string(input.description)));
    m.attr("RESPONSE_INPUTS") = inputs;
    py::list spectra;
    for (const std::string_view name : rolldamp::kSpectrumNames) spectra.append(std::string(name));
    m.attr("SPECTRA") = spectra;
    m.attr("DEFAULT_SPECTRUM") = std::string(rolldamp::nameOf(rolldamp::SeaState{}.spectrum));
    m.attr("JONSWAP") = std::string(rolldamp::nameOf(rolldamp::SpectrumKind::Jonswap));
    const rolldamp::SeaStateSettings defaults;
    m.attr("DEFAULT_GAMMA") = rolldamp::kDefaultGamma;
    m.attr("DEFAULT_DURATION") = defaults.duration;
    m.attr("DEFAULT_REALISATIONS") = defaults.realisations;
    m.attr("DEFAULT_SEED") = defaults.seed;
}
