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
#include <tuple>
#include <vector>

#include "rolldamp/damping.h"
#include "rolldamp/decay.h"
#include "rolldamp/fit.h"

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

InputColumn inputColumn(const DoubleArray& array, std::size_t count, const char* name) {
    const auto size = static_cast<std::size_t>(array.size());
    if (size != 1 && size != count)
        throw py::value_error(std::string(name) + ": " + std::to_string(size) +
                              " values where the loop has " + std::to_string(count));
    return {array.data(), size == 1 ? 0u : 1u};
}

// The order of the Python arguments, which is the order of the library's Particulars.
enum Input { kLpp, kLppB, kBD, kCb, kCm, kOgD, kRoll, kPeriod, kBkLength, kBkBreadth, kRho };
constexpr std::array<const char*, 11> kInputNames{
    "lpp", "lpp_b", "b_d", "cb", "cm", "og_d", "roll", "period", "bk_length", "bk_breadth", "rho"};

enum Output { kBreadth, kDraft, kOmega, kOmegaHat, kBFHAT, kBWHAT, kBEHAT, kBBKHAT, kB44HAT, kB44 };
constexpr std::array<const char*, 10> kOutputNames{
    "breadth", "draft", "omega", "omegaHat", "BFHAT", "BWHAT", "BEHAT", "BBKHAT", "B44HAT", "B44"};

struct Refusal {
    std::size_t index;
    rolldamp::NonPhysicalValue value;
};

// The whole loop, free of Python objects so that it runs without the GIL. A case with NaN
// in both bilge keel ratios has no bilge keels; any other NaN is the library's to refuse.
std::optional<Refusal> computeAll(const std::array<InputColumn, 11>& in,
                                  const std::array<double*, 10>& out, std::uint8_t* outOfRange,
                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        rolldamp::Particulars p;
        p.Lpp = in[kLpp][i];
        p.LppOverB = in[kLppB][i];
        p.BOverD = in[kBD][i];
        p.Cb = in[kCb][i];
        p.Cm = in[kCm][i];
        p.OGOverD = in[kOgD][i];
        p.phiDeg = in[kRoll][i];
        p.Tw = in[kPeriod][i];
        p.lBKOverLpp = in[kBkLength][i];
        p.bBKOverB = in[kBkBreadth][i];
        p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
        if (const auto nonPhysical = rolldamp::findNonPhysical(p)) return Refusal{i, *nonPhysical};

        const rolldamp::Derived derived = rolldamp::deriveParticulars(p);
        const rolldamp::DampingComponents damping = rolldamp::rollDamping(p, derived);
        out[kBreadth][i] = derived.breadth;
        out[kDraft][i] = derived.draft;
        out[kOmega][i] = derived.omega;
        out[kOmegaHat][i] = derived.omegaHat;
        out[kBFHAT][i] = damping.BFHAT;
        out[kBWHAT][i] = damping.BWHAT;
        out[kBEHAT][i] = damping.BEHAT;
        out[kBBKHAT][i] = damping.BBKHAT;
        out[kB44HAT][i] = damping.B44HAT;
        out[kB44][i] = rolldamp::dimensionalDamping(damping.B44HAT, p, derived, in[kRho][i]);
        outOfRange[i] = static_cast<std::uint8_t>(rolldamp::outOfRangeMask(p, derived));
    }
    return std::nullopt;
}

py::dict damping(const std::array<DoubleArray, 11>& arrays, std::size_t count) {
    std::array<InputColumn, 11> in;
    for (std::size_t k = 0; k < arrays.size(); ++k)
        in[k] = inputColumn(arrays[k], count, kInputNames[k]);

    py::dict result;
    std::array<double*, 10> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        DoubleArray column(static_cast<py::ssize_t>(count));
        out[k] = column.mutable_data();
        result[kOutputNames[k]] = std::move(column);
    }
    py::array_t<std::uint8_t> outOfRange(static_cast<py::ssize_t>(count));
    result["out_of_range"] = outOfRange;

    std::optional<Refusal> refusal;
    {
        py::gil_scoped_release release;
        refusal = computeAll(in, out, outOfRange.mutable_data(), count);
    }
    if (refusal) {
        result["refusal"] = py::make_tuple(refusal->index, std::string(refusal->value.name),
                                           std::string(refusal->value.reason));
    } else {
        result["refusal"] = py::none();
    }
    return result;
}

// The fit of one ship, as a dict with the names of rolldamp-fit's JSON; or the refusal
// (name, reason) of findInvalidFitInput.
py::object fit(const std::array<double, 10>& particulars, double metacentricHeight,
               std::optional<double> naturalPeriod, double waterDensity,
               std::array<double, 2> fitRangeDeg, std::vector<double> tableAmplitudesDeg) {
    rolldamp::FitInput input;
    rolldamp::Particulars& p = input.particulars;
    p.Lpp = particulars[kLpp];
    p.LppOverB = particulars[kLppB];
    p.BOverD = particulars[kBD];
    p.Cb = particulars[kCb];
    p.Cm = particulars[kCm];
    p.OGOverD = particulars[kOgD];
    p.lBKOverLpp = particulars[kBkLength];
    p.bBKOverB = particulars[kBkBreadth];
    p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
    input.metacentricHeight = metacentricHeight;
    input.hasNaturalPeriod = naturalPeriod.has_value();
    input.naturalPeriod = naturalPeriod.value_or(0.0);
    input.waterDensity = waterDensity;
    input.fitFromDeg = fitRangeDeg[0];
    input.fitToDeg = fitRangeDeg[1];
    input.tableAmplitudesDeg = std::move(tableAmplitudesDeg);
    if (const auto invalid = rolldamp::findInvalidFitInput(input))
        return py::make_tuple(std::string(invalid->name), std::string(invalid->reason));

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
    json["amplitudes"] = amplitudes;
    py::list warnings;
    for (const rolldamp::FitWarning& warning : result.warnings) {
        py::dict entry;
        entry["code"] = warning.code;
        entry["message"] = warning.message;
        warnings.append(entry);
    }
    json["warnings"] = warnings;
    json["axis"] = std::string(rolldamp::kRollDampingAxis);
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
    set({"offset_deg", "rms_residual_deg", "amplitude_range_deg", "roll_deg"}, "deg");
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
    py::list offsets;
    for (const rolldamp::DecayRecordAnalysis& record : result.records)
        offsets.append(record.fitted ? record.fitOffsetDeg : record.offsetDeg);
    json["offset_deg"] = offsets;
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

// ship: None, or (particulars as for fit, speed, gm, rho). Returns the dict, or the
// refusal (code, message).
py::object decay(const std::vector<DoubleArray>& times, const std::vector<DoubleArray>& rolls,
                 double minAmplitudeDeg, int skipHalfCycles,
                 std::optional<std::tuple<std::array<double, 10>, double, double, double>> ship) {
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
    if (ship) {
        rolldamp::DecayShip s;
        const auto& [particulars, speed, gm, rho] = *ship;
        for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i)
            s.particulars.*rolldamp::kParticularFields[i] = particulars[i];
        s.particulars.hasBilgeKeels = !(std::isnan(particulars[kBkLength]) && std::isnan(particulars[kBkBreadth]));
        s.particulars.speed = speed;
        s.metacentricHeight = gm;
        s.waterDensity = rho;
        input.ship = s;
    }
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
          "Run the library on count cases; each array holds count values or one. Returns a "
          "dict of the output arrays, the byte mask of ranges each case is outside of, and "
          "refusal: None or (index, name, reason) of the first non-physical case.");

    m.def("fit", &fit, py::arg("particulars"), py::arg("gm"), py::arg("natural_period"),
          py::arg("rho"), py::arg("fit_range"), py::arg("amplitudes"),
          "Fit one ship (particulars: lpp, lpp_b, b_d, cb, cm, og_d, roll, period, bk_length, "
          "bk_breadth; roll and period unread). Returns the dict of rolldamp-fit's JSON, or "
          "(name, reason) of the first invalid input.");
    m.attr("FIT_UNITS") = unitsOfFit();

    m.def("decay", &decay_binding::decay, py::arg("times"), py::arg("rolls"), py::arg("min_amplitude"),
          py::arg("skip"), py::arg("ship"),
          "Analyse roll decay records of one condition (times [s] and rolls [deg], one array "
          "each per record); ship: None or (particulars as for fit, speed, gm, rho). Returns the "
          "dict of rolldamp-decay's JSON, or (code, message) of the library's refusal.");

    py::list ranges;
    for (const rolldamp::ValidityRange& range : rolldamp::kValidityRanges)
        ranges.append(py::make_tuple(std::string(range.name), range.lower, range.upper));
    m.attr("VALIDITY_RANGES") = ranges;
    m.attr("GRAVITY") = rolldamp::kGravity;
    m.attr("SEA_WATER_DENSITY") = rolldamp::kSeaWaterDensity;
    m.attr("TWO_PI") = rolldamp::kTwoPi;
    m.attr("METHOD_DIGITS") = rolldamp::kMethodDigits;
    m.attr("GUARANTEED_DIGITS") = rolldamp::kGuaranteedDigits;
}
