// rolldamp._core: the damping library over numpy arrays. One call runs the library on every
// case of the broadcast inputs in one C++ loop with the GIL released; the Python layer
// (rolldamp/__init__.py) broadcasts, names the refusals and shapes the results.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/decay.h"
#include "rolldamp/fit.h"
#include "rolldamp/inputs.h"
#include "response_binding.h"

namespace py = pybind11;

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// One input of the loop: a contiguous array of the loop's length, or a single value that
// stands for every case (numpy broadcasting of a scalar, without a copy).
struct InputColumn {
    const double* values;
    std::size_t stride;  // 1, or 0 for a single value
    double operator[](std::size_t i) const { return values[i * stride]; }
};

InputColumn inputColumn(const DoubleArray& array, std::size_t count, std::string_view name) {
    const auto size = static_cast<std::size_t>(array.size());
    if (size != 1 && size != count)
        throw py::value_error(std::string(name) + ": " + std::to_string(size) +
                              " values where the loop has " + std::to_string(count));
    return {array.data(), size == 1 ? 0u : 1u};
}

// The inputs of one case of the loop, in the order of its arrays: the particulars every ship
// has (rolldamp::kParticularFields), the water density and the speed ahead, which the call
// gives either in m/s or as a Froude number.
constexpr std::size_t kRhoColumn = rolldamp::kParticularCount;
constexpr std::size_t kSpeedColumn = kRhoColumn + 1;
constexpr std::size_t kInputColumns = kSpeedColumn + 1;

constexpr std::array<rolldamp::Input, kInputColumns> loopInputs() {
    std::array<rolldamp::Input, kInputColumns> inputs{};
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        inputs[k] = rolldamp::kInputs[k].input;
    inputs[kRhoColumn] = rolldamp::Input::WaterDensity;
    inputs[kSpeedColumn] = rolldamp::Input::Speed;
    return inputs;
}
constexpr std::array<rolldamp::Input, kInputColumns> kLoopInputs = loopInputs();

// The speed column holds metres per second, or Froude numbers that the library turns into
// the speed of each ship's length.
enum class SpeedGiven : bool { MetresPerSecond, Froude };

// The columns of damping()'s results: the result columns of the sweep but zeta (the call
// takes no GM), then the hull lift, which the sweep's columns do not list (yet).
constexpr bool resultColumnsHaveLift() {
    for (const rolldamp::ResultColumn& column : rolldamp::kResultColumns)
        if (column.name == "BLHAT") return true;
    return false;
}
constexpr std::size_t kResultCount = rolldamp::kZetaResult;
constexpr std::size_t kOutputCount = kResultCount + (resultColumnsHaveLift() ? 0 : 1);
constexpr rolldamp::ResultColumn kLiftColumn{"BLHAT", "1", "hull lift"};

constexpr const rolldamp::ResultColumn& outputColumn(std::size_t k) {
    return k < kResultCount ? rolldamp::kResultColumns[k] : kLiftColumn;
}

struct Refusal {
    std::size_t index;
    rolldamp::NonPhysicalValue value;
};

using InputColumns = std::array<InputColumn, kInputColumns>;

// Case i of the columns. NaN in both bilge keel ratios is a ship without bilge keels; any
// other NaN is the library's to refuse.
rolldamp::Particulars particularsAt(const InputColumns& in, std::size_t i, SpeedGiven given) {
    rolldamp::Particulars p;
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = in[k][i];
    p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
    const double speed = in[kSpeedColumn][i];
    p.speed = given == SpeedGiven::Froude ? rolldamp::speedFromFroude(speed, p.Lpp) : speed;
    return p;
}

// The library's refusal of a case, the speed named as it was given: a Froude number the
// library takes can still give a speed beyond the largest double with a huge length.
std::optional<rolldamp::NonPhysicalValue> speedNamedAsGiven(
    std::optional<rolldamp::NonPhysicalValue> refusal, double givenSpeed, SpeedGiven given) {
    if (!refusal || refusal->input != rolldamp::Input::Speed || given != SpeedGiven::Froude)
        return refusal;
    if (auto invalid = rolldamp::findInvalidValue(rolldamp::Input::Froude, givenSpeed))
        return invalid;
    return rolldamp::NonPhysicalValue{rolldamp::Input::Froude,
                                      rolldamp::nameOf(rolldamp::Input::Froude),
                                      "gives a speed Fn sqrt(g Lpp) beyond the largest number"};
}

std::optional<rolldamp::NonPhysicalValue> findRefusal(const InputColumns& in, std::size_t i,
                                                      const rolldamp::Particulars& p,
                                                      SpeedGiven given) {
    if (auto refusal = rolldamp::findNonPhysical(p))
        return speedNamedAsGiven(refusal, in[kSpeedColumn][i], given);
    // One density for every case, the usual call, is checked with the first.
    if (i > 0 && in[kRhoColumn].stride == 0) return std::nullopt;
    return rolldamp::findInvalidValue(rolldamp::Input::WaterDensity, in[kRhoColumn][i]);
}

// The whole loop, free of Python objects so that it runs without the GIL.
std::optional<Refusal> computeAll(const InputColumns& in, SpeedGiven given,
                                  const std::array<double*, kOutputCount>& out,
                                  std::uint8_t* outOfRange, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const rolldamp::Particulars p = particularsAt(in, i, given);
        if (auto refusal = findRefusal(in, i, p, given)) return Refusal{i, *refusal};

        const rolldamp::Derived derived = rolldamp::deriveParticulars(p);
        const rolldamp::DampingComponents damping = rolldamp::rollDamping(p, derived);
        const rolldamp::ResultValues values =
            rolldamp::resultValues(p, derived, damping, {in[kRhoColumn][i], std::nullopt});
        for (std::size_t k = 0; k < kResultCount; ++k) out[k][i] = values[k];
        if constexpr (kOutputCount > kResultCount) out[kResultCount][i] = damping.BLHAT;
        outOfRange[i] = static_cast<std::uint8_t>(rolldamp::outOfRangeMask(p, derived));
    }
    return std::nullopt;
}

InputColumns inputColumns(const std::array<DoubleArray, kInputColumns>& arrays,
                          std::size_t count) {
    InputColumns in;
    for (std::size_t k = 0; k < arrays.size(); ++k)
        in[k] = inputColumn(arrays[k], count, rolldamp::inputName(kLoopInputs[k]).keyword);
    return in;
}

py::dict damping(const std::array<DoubleArray, kInputColumns>& arrays, std::size_t count,
                 bool froude) {
    const InputColumns in = inputColumns(arrays, count);
    const SpeedGiven given = froude ? SpeedGiven::Froude : SpeedGiven::MetresPerSecond;

    py::dict result;
    std::array<double*, kOutputCount> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        DoubleArray column(static_cast<py::ssize_t>(count));
        out[k] = column.mutable_data();
        result[py::str(std::string(outputColumn(k).name))] = std::move(column);
    }
    py::array_t<std::uint8_t> outOfRange(static_cast<py::ssize_t>(count));
    result["out_of_range"] = outOfRange;

    std::optional<Refusal> refusal;
    {
        py::gil_scoped_release release;
        refusal = computeAll(in, given, out, outOfRange.mutable_data(), count);
    }
    if (refusal) {
        result["refusal"] =
            py::make_tuple(refusal->index,
                           std::string(rolldamp::inputName(refusal->value.input).keyword),
                           std::string(refusal->value.reason));
    } else {
        result["refusal"] = py::none();
    }
    return result;
}

// The sweep's warnings column of each case, written by the library: the cases are computed
// again, on demand, since most callers never ask. Cases the library refuses (damping() has
// refused them before) have none.
py::list caseWarnings(const std::array<DoubleArray, kInputColumns>& arrays, std::size_t count,
                      bool froude) {
    const InputColumns in = inputColumns(arrays, count);
    const SpeedGiven given = froude ? SpeedGiven::Froude : SpeedGiven::MetresPerSecond;
    std::string texts;
    std::vector<std::size_t> ends(count);
    {
        py::gil_scoped_release release;
        char text[rolldamp::kCaseWarningsCapacity];
        for (std::size_t i = 0; i < count; ++i) {
            const rolldamp::Particulars p = particularsAt(in, i, given);
            if (!findRefusal(in, i, p, given)) {
                const rolldamp::DimensionalSettings settings{in[kRhoColumn][i], std::nullopt};
                const rolldamp::Derived derived = rolldamp::deriveParticulars(p);
                const rolldamp::DampingComponents damping = rolldamp::rollDamping(p, derived);
                const rolldamp::ResultValues values =
                    rolldamp::resultValues(p, derived, damping, settings);
                texts.append(text, rolldamp::writeCaseWarnings(text, p, derived, damping, values,
                                                               settings));
            }
            ends[i] = texts.size();
        }
    }
    py::list warnings(count);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        warnings[i] = py::str(texts.data() + begin, ends[i] - begin);
        begin = ends[i];
    }
    return warnings;
}

// The fit of one ship, as a dict with the names of rolldamp-fit's JSON; or the refusal
// (name, reason) of findInvalidFitInput.
py::object fit(const std::array<double, rolldamp::kParticularCount>& particulars,
               double metacentricHeight, std::optional<double> naturalPeriod,
               double waterDensity, std::array<double, 2> fitRangeDeg,
               std::vector<double> tableAmplitudesDeg, double speed, bool froude) {
    rolldamp::FitInput input;
    rolldamp::Particulars& p = input.particulars;
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = particulars[k];
    p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
    const SpeedGiven given = froude ? SpeedGiven::Froude : SpeedGiven::MetresPerSecond;
    p.speed = froude ? rolldamp::speedFromFroude(speed, p.Lpp) : speed;
    input.metacentricHeight = metacentricHeight;
    input.hasNaturalPeriod = naturalPeriod.has_value();
    input.naturalPeriod = naturalPeriod.value_or(0.0);
    input.waterDensity = waterDensity;
    input.fitFromDeg = fitRangeDeg[0];
    input.fitToDeg = fitRangeDeg[1];
    input.tableAmplitudesDeg = std::move(tableAmplitudesDeg);
    if (const auto invalid =
            speedNamedAsGiven(rolldamp::findInvalidFitInput(input), speed, given))
        return py::make_tuple(std::string(rolldamp::inputName(invalid->input).keyword),
                              std::string(invalid->reason));

    rolldamp::FitResult result;
    {
        py::gil_scoped_release release;
        result = rolldamp::fitRollDamping(input);
    }
    py::dict json;
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities) {
        json[py::str(std::string(quantity.name))] = result.*quantity.field;
        if (quantity.name == "natural_period")
            json["natural_period_estimated"] = result.naturalPeriodEstimated;
    }
    py::list fitRange;
    fitRange.append(result.fitFromDeg);
    fitRange.append(result.fitToDeg);
    json["fit_range_deg"] = fitRange;
    py::list amplitudes;
    for (const rolldamp::FitTableRow& row : result.amplitudes) {
        py::dict entry;
        for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
            entry[py::str(std::string(column.name))] = row.*column.field;
        amplitudes.append(entry);
    }
    json[py::str(std::string(rolldamp::nameOf(rolldamp::Input::Amplitudes)))] = amplitudes;
    py::list warnings;
    for (const rolldamp::FitWarning& warning : result.warnings) {
        py::dict entry;
        entry["code"] = warning.code;
        entry["message"] = warning.message;
        warnings.append(entry);
    }
    json["warnings"] = warnings;
    json["axis"] = std::string(rolldamp::kRollDampingAxis);
    json[py::str(std::string(rolldamp::nameOf(rolldamp::Input::Speed)))] = p.speed;
    return json;
}

// The unit of each number of a fit, as rolldamp-fit's JSON gives them ("1" for a pure
// number), for the quantities and the columns of the table of amplitudes.
py::dict unitsOfFit() {
    py::dict units;
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities)
        units[py::str(std::string(quantity.name))] = std::string(quantity.unit);
    for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
        units[py::str(std::string(column.name))] = std::string(column.unit);
    return units;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The roll decay analysis (rolldamp.decay): the dict of rolldamp-decay's JSON, built from
// the library's result under the same names.
namespace decay_binding {

py::list pair(double first, double second) {
    py::list list;
    list.append(first);
    list.append(second);
    return list;
}

void addCoefficients(py::dict& dict, const rolldamp::DecayCoefficients& coefficients) {
    for (const rolldamp::DecayQuantity& quantity : rolldamp::kDecayQuantities)
        dict[py::str(std::string(quantity.name))] = coefficients.*quantity.field;
}

py::dict units() {
    py::dict units;
    for (const rolldamp::DecayQuantity& quantity : rolldamp::kDecayQuantities)
        units[py::str(std::string(quantity.name))] = std::string(quantity.unit);
    auto set = [&](std::initializer_list<const char*> names, const char* unit) {
        for (const char* name : names) units[name] = unit;
    };
    set({"damped_period"}, "s");
    for (const rolldamp::DecayRecordQuantity& quantity : rolldamp::kDecayRecordQuantities)
        units[py::str(std::string(quantity.name))] = std::string(quantity.unit);
    set({"rms_residual_deg", "amplitude_range_deg", "roll_deg"}, "deg");
    set({"r_squared", "B44HAT", "predicted_B44HAT", "zeta", "ratio"}, "1");
    set({"restoring"}, "N m/rad");
    set({"roll_inertia"}, "kg m^2");
    set({"critical_damping", "linear_damping", "B44", "predicted_B44"}, "N m s/rad");
    set({"quadratic_damping"}, "N m s^2/rad^2");
    return units;
}

py::dict resultDict(const rolldamp::DecayResult& result) {
    py::dict json;
    addCoefficients(json, result.fit);
    json["damped_period"] = result.dampedPeriod;
    for (const rolldamp::DecayRecordQuantity& quantity : rolldamp::kDecayRecordQuantities) {
        py::list values;
        for (const rolldamp::DecayRecordAnalysis& record : result.records) values.append(quantity.value(record));
        json[py::str(std::string(quantity.name))] = values;
    }
    json["r_squared"] = result.rSquared;
    json["rms_residual_deg"] = result.rmsResidualDeg;
    json["amplitude_range_deg"] = pair(result.smallestAmplitudeDeg, result.largestAmplitudeDeg);
    py::dict extinction;
    addCoefficients(extinction, result.extinctionFit);
    py::list points;
    for (const rolldamp::ExtinctionPoint& point : result.extinction) {
        py::dict entry;
        entry["record"] = point.record;
        entry["mean_amplitude_deg"] = point.meanAmplitudeDeg;
        entry["decrement_deg"] = point.decrementDeg;
        points.append(entry);
    }
    extinction["points"] = points;
    json["extinction"] = extinction;
    py::list extremes;
    for (const rolldamp::DecayRecordAnalysis& record : result.records) {
        py::list list;
        for (const rolldamp::DecayExtreme& e : record.extremes) {
            py::dict entry;
            entry["time"] = e.time;
            entry["roll_deg"] = e.rollDeg;
            entry["used"] = e.used;
            list.append(entry);
        }
        extremes.append(list);
    }
    json["extremes"] = extremes;
    const rolldamp::DecayDimensional* d = result.dimensional ? &*result.dimensional : nullptr;
    auto dimensional = [&](const char* name, double rolldamp::DecayDimensional::*field) {
        json[name] = d ? py::object(py::float_(d->*field)) : py::object(py::none());
    };
    dimensional("restoring", &rolldamp::DecayDimensional::restoring);
    dimensional("roll_inertia", &rolldamp::DecayDimensional::rollInertia);
    dimensional("critical_damping", &rolldamp::DecayDimensional::criticalDamping);
    dimensional("linear_damping", &rolldamp::DecayDimensional::linearDamping);
    dimensional("quadratic_damping", &rolldamp::DecayDimensional::quadraticDamping);
    py::object comparison = py::none(), prediction = py::none();
    if (d) {
        py::list rows;
        for (const rolldamp::DecayComparisonRow& row : d->comparison) {
            py::dict entry;
            entry["roll_deg"] = row.rollDeg;
            entry["B44"] = row.B44;
            entry["B44HAT"] = row.B44HAT;
            entry["zeta"] = row.zeta;
            entry["predicted_B44"] = row.predictedB44;
            entry["predicted_B44HAT"] = row.predictedB44HAT;
            entry["ratio"] = row.ratio;
            rows.append(entry);
        }
        comparison = rows;
        const rolldamp::FitResult& p = d->prediction;
        py::dict predicted;
        predicted["linear_damping"] = p.linearDamping;
        predicted["quadratic_damping"] = p.quadraticDamping;
        predicted["alpha"] = p.alpha;
        predicted["beta"] = p.beta;
        predicted["extinction_a"] = p.extinctionA;
        predicted["extinction_b"] = p.extinctionB;
        predicted["fit_range_deg"] = pair(p.fitFromDeg, p.fitToDeg);
        prediction = predicted;
    }
    json["comparison"] = comparison;
    json["prediction"] = prediction;
    py::list warnings;
    for (const rolldamp::DecayMessage& warning : result.warnings) {
        py::dict entry;
        entry["code"] = warning.code;
        entry["message"] = warning.message;
        warnings.append(entry);
    }
    json["warnings"] = warnings;
    json["units"] = units();
    return json;
}

// The ship of decay()'s arguments: (particulars as for fit, speed, gm, rho).
using ShipArguments = std::tuple<std::array<double, rolldamp::kParticularCount>, double, double, double>;

rolldamp::DecayShip shipOf(const ShipArguments& arguments) {
    rolldamp::DecayShip s;
    const auto& [particulars, speed, gm, rho] = arguments;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i)
        s.particulars.*rolldamp::kParticularFields[i] = particulars[i];
    s.particulars.hasBilgeKeels =
        rolldamp::bilgeKeelsGiven(particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelLength)],
                                  particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth)]);
    s.particulars.speed = speed;
    s.metacentricHeight = gm;
    s.waterDensity = rho;
    return s;
}

// The first of decay()'s arguments that breaks its rule, as rolldamp-decay checks its
// options: (keyword, reason), or None.
py::object invalidDecayArgument(double minAmplitudeDeg, double skipHalfCycles,
                                std::optional<ShipArguments> ship) {
    const auto refusal = [](std::string_view keyword, std::string_view reason) {
        return py::make_tuple(std::string(keyword), std::string(reason));
    };
    using rolldamp::DecaySetting;
    for (const auto& [setting, value] : {std::pair{DecaySetting::MinAmplitude, minAmplitudeDeg},
                                         std::pair{DecaySetting::Skip, skipHalfCycles}})
        if (const auto invalid = rolldamp::findInvalidDecaySetting(setting, value))
            return refusal(rolldamp::decaySettingName(setting).keyword, invalid->reason);
    if (ship)
        if (const auto invalid = rolldamp::findInvalidDecayShip(shipOf(*ship)))
            return refusal(rolldamp::inputName(invalid->input).keyword, invalid->reason);
    return py::none();
}

// ship: None, or its arguments, checked by invalidDecayArgument. Returns the dict, or the
// refusal (code, message).
py::object decay(const std::vector<DoubleArray>& times, const std::vector<DoubleArray>& rolls,
                 double minAmplitudeDeg, int skipHalfCycles, std::optional<ShipArguments> ship) {
    rolldamp::DecayInput input;
    if (times.size() != rolls.size()) throw py::value_error("as many time arrays as roll arrays are needed");
    for (std::size_t r = 0; r < times.size(); ++r) {
        rolldamp::DecayRecord record;
        record.time.assign(times[r].data(), times[r].data() + times[r].size());
        record.rollDeg.assign(rolls[r].data(), rolls[r].data() + rolls[r].size());
        input.records.push_back(std::move(record));
    }
    input.settings.minAmplitudeDeg = minAmplitudeDeg;
    input.settings.skipHalfCycles = skipHalfCycles;
    if (ship) input.ship = shipOf(*ship);
    rolldamp::DecayResult result;
    {
        py::gil_scoped_release release;
        result = rolldamp::analyzeRollDecay(input);
    }
    if (result.refusal) return py::make_tuple(result.refusal->code, result.refusal->message);
    return resultDict(result);
}

}  // namespace decay_binding

static_assert(rolldamp::kValidityRanges.size() <= 8, "the mask of ranges is one byte per case");

PYBIND11_MODULE(_core, m) {
    m.doc() = "The rolldamp damping library, one loop over numpy arrays (internal).";
    m.def("damping", &damping, py::arg("arrays"), py::arg("count"),
          py::arg(rolldamp::inputName(rolldamp::Input::Froude).keyword.data()),
          "Run the library on count cases; each array of DAMPING_INPUTS holds count values or "
          "one, the last the speed [m/s] or, with froude, the Froude number. Returns a dict of "
          "the arrays of RESULTS, the byte mask of ranges each case is outside of, and "
          "refusal: None or (index, keyword, reason) of the first non-physical case.");
    m.def("warnings", &caseWarnings, py::arg("arrays"), py::arg("count"),
          py::arg(rolldamp::inputName(rolldamp::Input::Froude).keyword.data()),
          "The warnings text of each case of damping()'s arrays, as rolldamp-sweep's column.");

    // The keywords are the library's; inputName(...).keyword views a string literal, so its
    // data() ends in a zero byte as py::arg needs.
    const auto keyword = [](rolldamp::Input input) {
        return py::arg(rolldamp::inputName(input).keyword.data());
    };
    using rolldamp::Input;
    m.def("fit", &fit, py::arg("particulars"), keyword(Input::MetacentricHeight),
          keyword(Input::NaturalPeriod), keyword(Input::WaterDensity), keyword(Input::FitRange),
          keyword(Input::Amplitudes), keyword(Input::Speed), keyword(Input::Froude),
          "Fit one ship (particulars: the first ten of DAMPING_INPUTS; roll and period "
          "unread; speed in m/s or, with froude, a Froude number). Returns the dict of "
          "rolldamp-fit's JSON and the speed [m/s], or (keyword, reason) of the first invalid "
          "input.");
    m.attr("FIT_UNITS") = unitsOfFit();

    py::list inputs;
    for (const rolldamp::InputName& input : rolldamp::kInputs)
        inputs.append(py::make_tuple(std::string(input.name), std::string(input.keyword),
                                     std::string(input.unit), std::string(input.description),
                                     input.optional));
    m.attr("INPUTS") = inputs;
    py::tuple loopInputs(kInputColumns);
    for (std::size_t k = 0; k < kInputColumns; ++k)
        loopInputs[k] = std::string(rolldamp::inputName(kLoopInputs[k]).keyword);
    m.attr("DAMPING_INPUTS") = loopInputs;
    py::list results;
    for (std::size_t k = 0; k < kOutputCount; ++k)
        results.append(py::make_tuple(std::string(outputColumn(k).name),
                                      std::string(outputColumn(k).unit),
                                      std::string(outputColumn(k).meaning)));
    m.attr("RESULTS") = results;
    m.def("decay", &decay_binding::decay, py::arg("times"), py::arg("rolls"), py::arg("min_amplitude"),
          py::arg("skip"), py::arg("ship"),
          "Analyse roll decay records of one condition (times [s] and rolls [deg], one array "
          "each per record); ship: None or (particulars as for fit, speed, gm, rho). Returns the "
          "dict of rolldamp-decay's JSON, or (code, message) of the library's refusal.");
    m.def("decay_refusal", &decay_binding::invalidDecayArgument, py::arg("min_amplitude"),
          py::arg("skip"), py::arg("ship"),
          "The first of decay's arguments that breaks its rule (the settings as numbers, the "
          "ship as for decay), as (keyword, reason) of the library; None when all hold.");

    py::list ranges;
    for (const rolldamp::ValidityRange& range : rolldamp::kValidityRanges)
        ranges.append(py::make_tuple(std::string(range.name), range.lower, range.upper));
    m.attr("VALIDITY_RANGES") = ranges;
    m.attr("GRAVITY") = rolldamp::kGravity;
    m.attr("SEA_WATER_DENSITY") = rolldamp::kSeaWaterDensity;
    m.attr("TWO_PI") = rolldamp::kTwoPi;
    m.attr("METHOD_DIGITS") = rolldamp::kMethodDigits;
    m.attr("GUARANTEED_DIGITS") = rolldamp::kGuaranteedDigits;
    registerResponse(m);
}
