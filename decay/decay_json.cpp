/*
 * Renders one decay analysis as JSON. decayJson walks kDecayResultKeys in order and lets each
 * entry's shape decide what it writes; ordered_json keeps keys in insertion order, so the output
 * follows that table. The helpers build the nested parts and read values through the member
 * pointers of the shared name tables. The dimensional parts exist only when the analysis had a
 * ship, and without one their keys hold null.
 */
#include <nlohmann/json.hpp>

#include "decay/decay_report.h"
#include "rolldamp/io/json_text.h"

namespace {

using Json = nlohmann::ordered_json;
using rolldamp::DecayResultShape;

// Copies a table's string_view name into the std::string key that every lookup and pair below is
// given.
std::string key(std::string_view name) { return std::string(name); }

// The coefficients under the names of kDecayQuantities (rolldamp-fit's where the same).
void addCoefficients(Json& json, const rolldamp::DecayCoefficients& coefficients) {
    // Writes straight into the given object rather than a nested one, in the table's order. A name
    // that is already present is overwritten.
    for (const rolldamp::DecayQuantity& quantity : rolldamp::kDecayQuantities)
        json[key(quantity.name)] = coefficients.*quantity.field;
}

// Holds the extinction curve's own fitted coefficients beside its points. Each point's three
// fields take the names at positions 0 to 2 of kDecayPointKeys, so the order of that table
// matters.
Json extinctionOf(const rolldamp::DecayResult& result) {
    Json extinction = Json::object();
    addCoefficients(extinction, result.extinctionFit);
    Json points = Json::array();
    const auto& names = rolldamp::kDecayPointKeys;
    for (const rolldamp::ExtinctionPoint& point : result.extinction)
        points.push_back({{key(names[0]), point.record},
                          {key(names[1]), point.meanAmplitudeDeg},
                          {key(names[2]), point.decrementDeg}});
    extinction[key(rolldamp::kDecayPointsKey)] = points;
    return extinction;
}

// Builds one inner array per record, in the order of result.records, so the outer index matches
// the per-record arrays that decayJson writes.
Json extremesOf(const rolldamp::DecayResult& result) {
    Json extremes = Json::array();
    const auto& names = rolldamp::kDecayExtremeKeys;
    for (const rolldamp::DecayRecordAnalysis& record : result.records) {
        Json list = Json::array();
        for (const rolldamp::DecayExtreme& e : record.extremes)
            list.push_back({{key(names[0]), e.time}, {key(names[1]), e.rollDeg}, {key(names[2]), e.used}});
        extremes.push_back(list);
    }
    return extremes;
}

Json comparisonOf(const rolldamp::DecayDimensional& dimensional) {
    Json rows = Json::array();
    for (const rolldamp::DecayComparisonRow& row : dimensional.comparison) {
        Json entry = Json::object();
        for (const rolldamp::DecayComparisonColumn& column : rolldamp::kDecayComparisonColumns)
            entry[key(column.name)] = row.*column.field;
        rows.push_back(entry);
    }
    return rows;
}

Json predictionOf(const rolldamp::DecayDimensional& dimensional) {
    const rolldamp::FitResult& p = dimensional.prediction;
    Json prediction = Json::object();
    for (const rolldamp::DecayPredictionQuantity& quantity : rolldamp::kDecayPredictionQuantities)
        prediction[key(quantity.name)] = p.*quantity.field;
    // The prediction's fitted amplitude range, written as a two-element array: start, then end, in
    // degrees.
    prediction[key(rolldamp::kDecayPredictionRangeKey)] = Json::array({p.fitFromDeg, p.fitToDeg});
    return prediction;
}

Json warningsOf(const rolldamp::DecayResult& result) {
    Json warnings = Json::array();
    const auto& names = rolldamp::kDecayMessageKeys;
    for (const rolldamp::DecayMessage& warning : result.warnings)
        warnings.push_back({{key(names[0]), warning.code}, {key(names[1]), warning.message}});
    return warnings;
}

}  // namespace

std::string decayJson(const DecayReportInput& report) {
    const rolldamp::DecayResult& result = *report.result;
    const rolldamp::DecayDimensional* d = result.dimensional ? &*result.dimensional : nullptr;
    Json json = Json::object();
    for (const rolldamp::DecayResultKey& entry : rolldamp::kDecayResultKeys) {
        // Stores the value under the entry's own name. The Coefficients and PerRecord cases bypass
        // this and write the keys of their own tables instead.
        const auto set = [&](Json value) { json[key(entry.name)] = std::move(value); };
        switch (entry.shape) {
            case DecayResultShape::Files: set(report.files); break;
            case DecayResultShape::Coefficients: addCoefficients(json, result.fit); break;
            case DecayResultShape::Number: {
                const std::optional<double> number = entry.number(result);
                set(number ? Json(*number) : Json());
                break;
            }
            case DecayResultShape::PerRecord:
                // Writes one top-level key per record quantity, each an array with one value per
                // record.
                for (const rolldamp::DecayRecordQuantity& quantity : rolldamp::kDecayRecordQuantities) {
                    Json values = Json::array();
                    for (const rolldamp::DecayRecordAnalysis& record : result.records)
                        values.push_back(quantity.value(record));
                    json[key(quantity.name)] = values;
                }
                break;
            case DecayResultShape::Range:
                set(Json::array({result.smallestAmplitudeDeg, result.largestAmplitudeDeg}));
                break;
            case DecayResultShape::Extinction: set(extinctionOf(result)); break;
            case DecayResultShape::Extremes: set(extremesOf(result)); break;
            // Without a ship d is null, and both of these keys are written as null.
            case DecayResultShape::Comparison: set(d ? comparisonOf(*d) : Json()); break;
            case DecayResultShape::Prediction: set(d ? predictionOf(*d) : Json()); break;
            case DecayResultShape::Warnings: set(warningsOf(result)); break;
            case DecayResultShape::Units: {
                Json units = Json::object();
                for (const rolldamp::DecayUnit& unit : rolldamp::kDecayUnits) units[key(unit.name)] = unit.unit;
                set(units);
                break;
            }
        }
    }
    return rolldamp::io::jsonText(json);
}
