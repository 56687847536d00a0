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
    // The data of the numpy array, which is not owned: the array passed in has to live for as long
    // as the column is read.
    const double* values;
    std::size_t stride;  // 1, or 0 for a single value
    // With stride 0, in[k][7] reads values[0], so one value serves every case without a copy.
    double operator[](std::size_t i) const { return values[i * stride]; }
};

// A size of 1 takes the first branch even when count is 1 too, which does no harm. For count 5 and
// an array of 3, the message is "NAME: 3 values where the loop has 5", with the column's keyword
// as NAME.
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
// The columns after the particulars: density, then speed, which together make the length of each
// argument list.
constexpr std::size_t kSpeedColumn = kRhoColumn + 1;
constexpr std::size_t kInputColumns = kSpeedColumn + 1;

// The library input each column holds, read for the keyword in error messages and for
// DAMPING_INPUTS. The speed column is listed as Input::Speed even when it holds Froude numbers.
constexpr std::array<rolldamp::Input, kInputColumns> loopInputs() {
    std::array<rolldamp::Input, kInputColumns> inputs{};
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        inputs[k] = rolldamp::kInputs[k].input;
    inputs[kRhoColumn] = rolldamp::Input::WaterDensity;
    inputs[kSpeedColumn] = rolldamp::Input::Speed;
    return inputs;
}
constexpr std::array<rolldamp::Input, kInputColumns> kLoopInputs = loopInputs();

// The input the speed column holds: metres per second (Input::Speed), or Froude numbers
// (Input::Froude) that the library turns into the speed of each ship's length.
rolldamp::Input speedInput(bool froude) {
    return froude ? rolldamp::Input::Froude : rolldamp::Input::Speed;
}

// The columns of damping()'s results: the library's result columns but zeta (the call takes
// no GM), the hull lift among them (+0 at rest).
constexpr std::size_t kOutputCount = [] {
    // Counts the columns that need no metacentric height; kOutputResults below uses the same test.
    std::size_t count = 0;
    for (const rolldamp::ResultColumn& column : rolldamp::kResultColumns)
        if (column.shown != rolldamp::ResultShown::WithMetacentricHeight) ++count;
    return count;
}();
// The index in kResultColumns of each output.
constexpr std::array<std::size_t, kOutputCount> kOutputResults = [] {
    // Fills k in the same order as the count above, so exactly kOutputCount entries are written.
    std::array<std::size_t, kOutputCount> results{};
    std::size_t k = 0;
    for (std::size_t r = 0; r < rolldamp::kResultColumns.size(); ++r)
        if (rolldamp::kResultColumns[r].shown != rolldamp::ResultShown::WithMetacentricHeight)
            results[k++] = r;
    return results;
}();

constexpr const rolldamp::ResultColumn& outputColumn(std::size_t k) {
    return rolldamp::kResultColumns[kOutputResults[k]];
}

// The index of the first refused case, with the library's name and reason for its refusal.
struct Refusal {
    std::size_t index;
    rolldamp::NonPhysicalValue value;
};

using InputColumns = std::array<InputColumn, kInputColumns>;

// Case i of the columns. NaN in both bilge keel ratios is a ship without bilge keels; any
// other NaN is the library's to refuse.
rolldamp::Particulars particularsAt(const InputColumns& in, std::size_t i, rolldamp::Input given) {
    rolldamp::Particulars p;
    // The column order follows kParticularFields, so column k sets the k-th field through its
    // member pointer.
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = in[k][i];
    // A NaN in only one of the two ratios keeps bilge keels, and that NaN is left for
    // findNonPhysical to refuse.
    p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
    // The conversion is done case by case because a Froude number becomes a speed through each
    // ship's own Lpp.
    p.speed = rolldamp::shipSpeed(given, in[kSpeedColumn][i], p.Lpp).speed;
    return p;
}

// The library's refusal of a case, the speed named as it was given: the particulars in the
// order of the struct, and a refused speed by the rule of the form given.
std::optional<rolldamp::NonPhysicalValue> speedNamedAsGiven(
    std::optional<rolldamp::NonPhysicalValue> refusal, double givenSpeed, rolldamp::Input given,
    double Lpp) {
    // Only a refusal of the speed is replaced, and only when the speed as the caller gave it, for
    // example as a Froude number, is refused by its own rule; otherwise the library's refusal of
    // the converted speed stands.
    if (!refusal || refusal->input != rolldamp::Input::Speed) return refusal;
    if (auto asGiven = rolldamp::findInvalidShipSpeed(given, givenSpeed, Lpp)) return asGiven;
    return refusal;
}

std::optional<rolldamp::NonPhysicalValue> findRefusal(const InputColumns& in, std::size_t i,
                                                      const rolldamp::Particulars& p,
                                                      rolldamp::Input given) {
    // The particulars are checked before the density, so a case wrong in both is refused for its
    // particulars.
    if (auto refusal = rolldamp::findNonPhysical(p))
        return speedNamedAsGiven(refusal, in[kSpeedColumn][i], given, p.Lpp);
    // One density for every case, the usual call, is checked with the first.
    if (i > 0 && in[kRhoColumn].stride == 0) return std::nullopt;
    return rolldamp::findInvalidValue(rolldamp::Input::WaterDensity, in[kRhoColumn][i]);
}

// The whole loop, free of Python objects so that it runs without the GIL.
std::optional<Refusal> computeAll(const InputColumns& in, rolldamp::Input given,
                                  const std::array<double*, kOutputCount>& out,
                                  std::uint8_t* outOfRange, std::size_t count) {
    // The loop stops at the first refused case: output arrays are written for the cases before it
    // and left as allocated from it on.
    for (std::size_t i = 0; i < count; ++i) {
        const rolldamp::Particulars p = particularsAt(in, i, given);
        if (auto refusal = findRefusal(in, i, p, given)) return Refusal{i, *refusal};

        const rolldamp::Derived derived = rolldamp::deriveParticulars(p);
        const rolldamp::DampingComponents damping = rolldamp::rollDamping(p, derived);
        const rolldamp::ResultValues values =
            rolldamp::resultValues(p, derived, damping, {in[kRhoColumn][i], std::nullopt});
        // Only the result columns chosen in kOutputResults are copied, each to its own array.
        for (std::size_t k = 0; k < kOutputCount; ++k) out[k][i] = values[kOutputResults[k]];
        // The mask fits in a byte because of the static_assert on kValidityRanges.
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

// Every numpy array is created while the GIL is held, since creating one needs it; only raw
// pointers are passed into the loop that runs without it.
py::dict damping(const std::array<DoubleArray, kInputColumns>& arrays, std::size_t count,
                 bool froude) {
    const InputColumns in = inputColumns(arrays, count);
    const rolldamp::Input given = speedInput(froude);

    py::dict result;
    std::array<double*, kOutputCount> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        DoubleArray column(static_cast<py::ssize_t>(count));
        out[k] = column.mutable_data();
        // The dict keeps a reference to the moved array, so the pointer taken above stays valid.
        result[py::str(std::string(outputColumn(k).name))] = std::move(column);
    }
    py::array_t<std::uint8_t> outOfRange(static_cast<py::ssize_t>(count));
    // Both the local handle and the dict refer to the same array, and computeAll writes through
    // mutable_data().
    result["out_of_range"] = outOfRange;

    std::optional<Refusal> refusal;
    {
        // The release ends with this block, so the refusal tuple below is built with the GIL held
        // again.
        py::gil_scoped_release release;
        refusal = computeAll(in, given, out, outOfRange.mutable_data(), count);
    }
    if (refusal) {
        // The tuple is (index, keyword, reason), with the keyword of the refused input as the
        // library names it.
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
    const rolldamp::Input given = speedInput(froude);
    std::string texts;
    // ends[i] is the end offset of case i in texts; a case that gets no text repeats the previous
    // end.
    std::vector<std::size_t> ends(count);
    {
        py::gil_scoped_release release;
        // writeCaseWarnings returns the number of bytes it writes into this buffer, and that many
        // are appended.
        char text[rolldamp::kCaseWarningsCapacity];
        for (std::size_t i = 0; i < count; ++i) {
            const rolldamp::Particulars p = particularsAt(in, i, given);
            // A refused case writes nothing, so its string is empty.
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
    // For the texts "a", "", "bc" the ends are 1, 1, 3 and the slices are [0,1), [1,1), [1,3).
    // These Python strings are built after the GIL is taken back.
    py::list warnings(count);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        warnings[i] = py::str(texts.data() + begin, ends[i] - begin);
        begin = ends[i];
    }
    return warnings;
}

// Built from the pointer and size, so the view does not need a terminating zero.
py::str keyOf(std::string_view name) { return py::str(name.data(), name.size()); }

// An empty unit is shown as "1", the unit of a ratio.
py::str unitOf(std::string_view unit) { return keyOf(unit.empty() ? std::string_view("1") : unit); }

// rolldamp-fit's JSON as a dict, walked from the library's table as the tool walks it; the
// inputs always hold the speed [m/s] and never the Froude number (a keyword's value is
// Python's own: only the speed it gives is the fit's).
py::dict fitDict(const rolldamp::FitInput& input, const rolldamp::FitResult& result) {
    using rolldamp::FitResultShape;
    // units is one Python dict held by reference, so keys added to it after the Units entry has
    // been stored still appear in the result.
    py::dict json, units;
    for (const rolldamp::FitResultKey& key : rolldamp::kFitResultKeys) {
        const py::str name = keyOf(key.name);
        switch (key.shape) {
            case FitResultShape::Inputs: {
                py::dict inputs;
                for (const rolldamp::Input which : rolldamp::kFitInputs) {
                    // Froude is skipped: the inputs report the speed in m/s.
                    if (which == rolldamp::Input::Froude) continue;
                    const std::optional<double> value = rolldamp::fitInputValue(input, which);
                    const rolldamp::InputName& named = rolldamp::inputName(which);
                    // An input with no value is None, though its unit is still listed.
                    inputs[keyOf(named.name)] = value ? py::object(py::float_(*value)) : py::none();
                    units[keyOf(named.name)] = unitOf(named.unit);
                }
                json[name] = inputs;
                break;
            }
            case FitResultShape::Quantities:
                // The quantities of this key are the half-open range [firstQuantity, endQuantity)
                // of kFitQuantities, each stored at the top level of the dict.
                for (std::size_t q = key.firstQuantity; q < key.endQuantity; ++q) {
                    const rolldamp::FitQuantity& quantity = rolldamp::kFitQuantities[q];
                    json[keyOf(quantity.name)] = result.*quantity.field;
                    units[keyOf(quantity.name)] = unitOf(quantity.unit);
                }
                break;
            // The estimated flag gets no unit.
            case FitResultShape::Estimated: json[name] = result.naturalPeriodEstimated; break;
            case FitResultShape::Range: {
                py::list range;
                range.append(result.fitFromDeg);
                range.append(result.fitToDeg);
                json[name] = range;
                units[name] = unitOf(key.unit);
                break;
            }
            case FitResultShape::Table: {
                py::list table;
                for (const rolldamp::FitTableRow& row : result.amplitudes) {
                    py::dict entry;
                    for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
                        entry[keyOf(column.name)] = row.*column.field;
                    table.append(entry);
                }
                // The table's units are listed even when the table has no rows.
                for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
                    units[keyOf(column.name)] = unitOf(column.unit);
                json[name] = table;
                break;
            }
            case FitResultShape::Warnings: {
                // The two names of a warning's fields, used as keys in each warning entry.
                const auto& [code, message] = rolldamp::kMessageKeys;
                py::list warnings;
                for (const rolldamp::FitWarning& warning : result.warnings) {
                    py::dict entry;
                    entry[keyOf(code)] = warning.code;
                    entry[keyOf(message)] = warning.message;
                    warnings.append(entry);
                }
                json[name] = warnings;
                break;
            }
            case FitResultShape::Units: json[name] = units; break;
            case FitResultShape::Axis: json[name] = keyOf(rolldamp::kRollDampingAxis); break;
        }
    }
    return json;
}

// The fit of one ship, as the dict of rolldamp-fit's JSON; or the refusal (name, reason) of
// findInvalidFitInput.
py::object fit(const std::array<double, rolldamp::kParticularCount>& particulars,
               double metacentricHeight, std::optional<double> naturalPeriod,
               double waterDensity, std::array<double, 2> fitRangeDeg,
               std::vector<double> tableAmplitudesDeg, double speed, bool froude) {
    rolldamp::FitInput input;
    rolldamp::Particulars& p = input.particulars;
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = particulars[k];
    // A ship has no bilge keels only when both ratios are NaN, the same rule as particularsAt.
    p.hasBilgeKeels = !(std::isnan(p.lBKOverLpp) && std::isnan(p.bBKOverB));
    const rolldamp::Input given = speedInput(froude);
    p.speed = rolldamp::shipSpeed(given, speed, p.Lpp).speed;
    input.metacentricHeight = metacentricHeight;
    input.hasNaturalPeriod = naturalPeriod.has_value();
    // Without a natural period, hasNaturalPeriod is false and the 0.0 stored here goes with it.
    input.naturalPeriod = naturalPeriod.value_or(0.0);
    input.waterDensity = waterDensity;
    input.fitFromDeg = fitRangeDeg[0];
    input.fitToDeg = fitRangeDeg[1];
    input.tableAmplitudesDeg = std::move(tableAmplitudesDeg);
    // The result is either a dict or a (keyword, reason) tuple, and the Python layer tells the two
    // apart by their type.
    if (const auto invalid =
            speedNamedAsGiven(rolldamp::findInvalidFitInput(input), speed, given, p.Lpp))
        return py::make_tuple(std::string(rolldamp::inputName(invalid->input).keyword),
                              std::string(invalid->reason));

    rolldamp::FitResult result;
    {
        // The GIL is released only around the fit, because fitDict builds Python objects.
        py::gil_scoped_release release;
        result = rolldamp::fitRollDamping(input);
    }
    return fitDict(input, result);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The roll decay analysis (rolldamp.decay): the dict of rolldamp-decay's JSON, built from
// the library's result under the same names.
namespace decay_binding {

// Ranges are written as a two-element list.
py::list pair(double first, double second) {
    py::list list;
    list.append(first);
    list.append(second);
    return list;
}

// The coefficients are written straight into the dict given, which is the top level for the main
// fit and the extinction dict for the extinction fit.
void addCoefficients(py::dict& dict, const rolldamp::DecayCoefficients& coefficients) {
    for (const rolldamp::DecayQuantity& quantity : rolldamp::kDecayQuantities)
        dict[py::str(std::string(quantity.name))] = coefficients.*quantity.field;
}

py::str key(std::string_view name) { return py::str(name.data(), name.size()); }

py::dict units() {
    py::dict units;
    for (const rolldamp::DecayUnit& unit : rolldamp::kDecayUnits) units[key(unit.name)] = key(unit.unit);
    return units;
}

// The three point keys are, in order, the record, the mean amplitude and the decrement.
py::dict extinctionOf(const rolldamp::DecayResult& result) {
    py::dict extinction;
    addCoefficients(extinction, result.extinctionFit);
    const auto& names = rolldamp::kDecayPointKeys;
    py::list points;
    for (const rolldamp::ExtinctionPoint& point : result.extinction) {
        py::dict entry;
        entry[key(names[0])] = point.record;
        entry[key(names[1])] = point.meanAmplitudeDeg;
        entry[key(names[2])] = point.decrementDeg;
        points.append(entry);
    }
    extinction[key(rolldamp::kDecayPointsKey)] = points;
    return extinction;
}

// One inner list per record, in record order, each with the extremes of that record.
py::list extremesOf(const rolldamp::DecayResult& result) {
    const auto& names = rolldamp::kDecayExtremeKeys;
    py::list extremes;
    for (const rolldamp::DecayRecordAnalysis& record : result.records) {
        py::list list;
        for (const rolldamp::DecayExtreme& e : record.extremes) {
            py::dict entry;
            entry[key(names[0])] = e.time;
            entry[key(names[1])] = e.rollDeg;
            entry[key(names[2])] = e.used;
            list.append(entry);
        }
        extremes.append(list);
    }
    return extremes;
}

// Without a dimensional result, the comparison is None.
py::object comparisonOf(const rolldamp::DecayDimensional* d) {
    if (!d) return py::none();
    py::list rows;
    for (const rolldamp::DecayComparisonRow& row : d->comparison) {
        py::dict entry;
        for (const rolldamp::DecayComparisonColumn& column : rolldamp::kDecayComparisonColumns)
            entry[key(column.name)] = row.*column.field;
        rows.append(entry);
    }
    return rows;
}

py::object predictionOf(const rolldamp::DecayDimensional* d) {
    if (!d) return py::none();
    py::dict predicted;
    for (const rolldamp::DecayPredictionQuantity& quantity : rolldamp::kDecayPredictionQuantities)
        predicted[key(quantity.name)] = d->prediction.*quantity.field;
    // The fit range is added to the predicted quantities as a two-element list.
    predicted[key(rolldamp::kDecayPredictionRangeKey)] =
        pair(d->prediction.fitFromDeg, d->prediction.fitToDeg);
    return predicted;
}

py::list warningsOf(const rolldamp::DecayResult& result) {
    const auto& names = rolldamp::kDecayMessageKeys;
    py::list warnings;
    for (const rolldamp::DecayMessage& warning : result.warnings) {
        py::dict entry;
        entry[key(names[0])] = warning.code;
        entry[key(names[1])] = warning.message;
        warnings.append(entry);
    }
    return warnings;
}

// rolldamp-decay's JSON but its files, walked from the library's table as the tool walks it.
py::dict resultDict(const rolldamp::DecayResult& result) {
    using rolldamp::DecayResultShape;
    // Points into result, or is null when the analysis had no ship; comparison and prediction then
    // become None.
    const rolldamp::DecayDimensional* d = result.dimensional ? &*result.dimensional : nullptr;
    py::dict json;
    for (const rolldamp::DecayResultKey& entry : rolldamp::kDecayResultKeys) {
        // Stores the value under the name of the current key.
        const auto set = [&](py::object value) { json[key(entry.name)] = std::move(value); };
        switch (entry.shape) {
            // File entries belong to the command-line tool and are left out of the dict.
            case DecayResultShape::Files: break;  // the tool's
            case DecayResultShape::Coefficients: addCoefficients(json, result.fit); break;
            case DecayResultShape::Number: {
                // The key's own accessor reads its number from the result; no value gives None.
                const std::optional<double> number = entry.number(result);
                set(number ? py::object(py::float_(*number)) : py::object(py::none()));
                break;
            }
            case DecayResultShape::PerRecord:
                // Each per-record quantity becomes one list holding one value per record, in
                // record order.
                for (const rolldamp::DecayRecordQuantity& quantity : rolldamp::kDecayRecordQuantities) {
                    py::list values;
                    for (const rolldamp::DecayRecordAnalysis& record : result.records)
                        values.append(quantity.value(record));
                    json[key(quantity.name)] = values;
                }
                break;
            case DecayResultShape::Range:
                set(pair(result.smallestAmplitudeDeg, result.largestAmplitudeDeg));
                break;
            case DecayResultShape::Extinction: set(extinctionOf(result)); break;
            case DecayResultShape::Extremes: set(extremesOf(result)); break;
            case DecayResultShape::Comparison: set(comparisonOf(d)); break;
            case DecayResultShape::Prediction: set(predictionOf(d)); break;
            case DecayResultShape::Warnings: set(warningsOf(result)); break;
            case DecayResultShape::Units: set(units()); break;
        }
    }
    return json;
}

// The ship of decay()'s arguments: (particulars as for fit, speed, froude, gm, rho), the speed
// in m/s or, with froude, a Froude number.
using ShipArguments =
    std::tuple<std::array<double, rolldamp::kParticularCount>, double, bool, double, double>;

rolldamp::DecayShip shipOf(const ShipArguments& arguments) {
    rolldamp::DecayShip s;
    const auto& [particulars, speed, froude, gm, rho] = arguments;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i)
        s.particulars.*rolldamp::kParticularFields[i] = particulars[i];
    // Whether the ship has bilge keels is decided by bilgeKeelsGiven from the two given ratios.
    s.particulars.hasBilgeKeels =
        rolldamp::bilgeKeelsGiven(particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelLength)],
                                  particulars[rolldamp::indexOf(rolldamp::Input::BilgeKeelBreadth)]);
    // The speed is converted through this ship's Lpp when froude is set.
    s.particulars.speed = rolldamp::shipSpeed(speedInput(froude), speed, s.particulars.Lpp).speed;
    s.metacentricHeight = gm;
    s.waterDensity = rho;
    return s;
}

// The first of decay()'s arguments that breaks its rule, in the order rolldamp-decay checks
// its options (the speed as given before the rest of the ship): (keyword, reason), or None.
py::object invalidDecayArgument(double minAmplitudeDeg, double skipHalfCycles,
                                std::optional<ShipArguments> ship) {
    const auto refusal = [](std::string_view keyword, std::string_view reason) {
        return py::make_tuple(std::string(keyword), std::string(reason));
    };
    using rolldamp::DecaySetting;
    // The settings are checked in this order and the first failure is returned; skip arrives here
    // as a double.
    for (const auto& [setting, value] : {std::pair{DecaySetting::MinAmplitude, minAmplitudeDeg},
                                         std::pair{DecaySetting::Skip, skipHalfCycles}})
        if (const auto invalid = rolldamp::findInvalidDecaySetting(setting, value))
            return refusal(rolldamp::decaySettingName(setting).keyword, invalid->reason);
    // Without a ship, only the settings are checked.
    if (!ship) return py::none();
    const auto& [particulars, speed, froude, gm, rho] = *ship;
    const double Lpp = particulars[rolldamp::indexOf(rolldamp::Input::Lpp)];
    // The speed as given is checked before the converted ship, so a refusal names the form the
    // caller used.
    if (const auto invalid = rolldamp::findInvalidShipSpeed(speedInput(froude), speed, Lpp))
        return refusal(rolldamp::inputName(invalid->input).keyword, invalid->reason);
    if (const auto invalid = rolldamp::findInvalidDecayShip(shipOf(*ship)))
        return refusal(rolldamp::inputName(invalid->input).keyword, invalid->reason);
    return py::none();
}

// ship: None, or its arguments, checked by invalidDecayArgument. Returns the dict, or the
// refusal (code, message).
py::object decay(const std::vector<DoubleArray>& times, const std::vector<DoubleArray>& rolls,
                 double minAmplitudeDeg, int skipHalfCycles, std::optional<ShipArguments> ship) {
    rolldamp::DecayInput input;
    // Records pair times[r] with rolls[r], so the two lists must have the same length.
    if (times.size() != rolls.size()) throw py::value_error("as many time arrays as roll arrays are needed");
    for (std::size_t r = 0; r < times.size(); ++r) {
        rolldamp::DecayRecord record;
        // The samples are copied into the record's vectors, so the analysis run without the GIL
        // reads no numpy memory.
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
    // A refusal comes back as (code, message), in place of the dict.
    if (result.refusal) return py::make_tuple(result.refusal->code, result.refusal->message);
    return resultDict(result);
}

}  // namespace decay_binding

// out_of_range stores the mask as one uint8 per case, so it can hold at most eight bits.
static_assert(rolldamp::kValidityRanges.size() <= 8, "the mask of ranges is one byte per case");

PYBIND11_MODULE(_core, m) {
    m.doc() = "The rolldamp damping library, one loop over numpy arrays (internal).";
    // The froude keyword is the library's own name for Input::Froude.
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
          "rolldamp-fit's JSON, or (keyword, reason) of the first invalid input.");
    m.attr("WARNINGS_KEY") = std::string(rolldamp::kWarningsKey);

    // Each entry of INPUTS is (name, keyword, unit, description, optional), in the order of
    // kInputs.
    py::list inputs;
    for (const rolldamp::InputName& input : rolldamp::kInputs)
        inputs.append(py::make_tuple(std::string(input.name), std::string(input.keyword),
                                     std::string(input.unit), std::string(input.description),
                                     input.optional));
    m.attr("INPUTS") = inputs;
    // DAMPING_INPUTS lists the keywords in the order damping() and warnings() expect their arrays.
    py::tuple loopInputs(kInputColumns);
    for (std::size_t k = 0; k < kInputColumns; ++k)
        loopInputs[k] = std::string(rolldamp::inputName(kLoopInputs[k]).keyword);
    m.attr("DAMPING_INPUTS") = loopInputs;
    py::list results;
    // Each entry of RESULTS is (name, unit, meaning), in the order of the output columns in
    // damping()'s dict.
    for (std::size_t k = 0; k < kOutputCount; ++k)
        results.append(py::make_tuple(std::string(outputColumn(k).name),
                                      std::string(outputColumn(k).unit),
                                      std::string(outputColumn(k).meaning)));
    m.attr("RESULTS") = results;
    m.def("decay", &decay_binding::decay, py::arg("times"), py::arg("rolls"), py::arg("min_amplitude"),
          py::arg("skip"), py::arg("ship"),
          "Analyse roll decay records of one condition (times [s] and rolls [deg], one array "
          "each per record); ship: None or (particulars as for fit, speed, froude, gm, rho). "
          "Returns the "
          "dict of rolldamp-decay's JSON, or (code, message) of the library's refusal.");
    m.def("decay_refusal", &decay_binding::invalidDecayArgument, py::arg("min_amplitude"),
          py::arg("skip"), py::arg("ship"),
          "The first of decay's arguments that breaks its rule (the settings as numbers, the "
          "ship as for decay), as (keyword, reason) of the library; None when all hold.");

    py::list ranges;
    // Each entry of VALIDITY_RANGES is (name, lower, upper), in the order of kValidityRanges.
    for (const rolldamp::ValidityRange& range : rolldamp::kValidityRanges)
        ranges.append(py::make_tuple(std::string(range.name), range.lower, range.upper));
    m.attr("VALIDITY_RANGES") = ranges;
    m.attr("GRAVITY") = rolldamp::kGravity;
    m.attr("SEA_WATER_DENSITY") = rolldamp::kSeaWaterDensity;
    m.attr("TWO_PI") = rolldamp::kTwoPi;
    m.attr("METHOD_DIGITS") = rolldamp::kMethodDigits;
    m.attr("GUARANTEED_DIGITS") = rolldamp::kGuaranteedDigits;
    // The response functions declared in response_binding.h are registered on this same module.
    registerResponse(m);
}
