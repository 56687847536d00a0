#include <nlohmann/json.hpp>

#include "decay/decay_report.h"
#include "io/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// The coefficients under the names of kDecayQuantities (rolldamp-fit's where the same).
void addCoefficients(Json& json, const rolldamp::DecayCoefficients& coefficients, Json* units) {
    for (const rolldamp::DecayQuantity& quantity : rolldamp::kDecayQuantities) {
        json[std::string(quantity.name)] = coefficients.*quantity.field;
        if (units) (*units)[std::string(quantity.name)] = quantity.unit;
    }
}

}  // namespace

std::string decayJson(const DecayReportInput& report) {
    const rolldamp::DecayResult& result = *report.result;
    Json json = Json::object();
    Json units = Json::object();
    json["files"] = report.files;
    addCoefficients(json, result.fit, &units);
    json["damped_period"] = result.dampedPeriod;
    units["damped_period"] = "s";
    for (const rolldamp::DecayRecordQuantity& quantity : rolldamp::kDecayRecordQuantities) {
        Json values = Json::array();
        for (const rolldamp::DecayRecordAnalysis& record : result.records) values.push_back(quantity.value(record));
        json[std::string(quantity.name)] = values;
        units[std::string(quantity.name)] = quantity.unit;
    }
    json["r_squared"] = result.rSquared;
    json["rms_residual_deg"] = result.rmsResidualDeg;
    json["amplitude_range_deg"] = Json::array({result.smallestAmplitudeDeg, result.largestAmplitudeDeg});
    units["rms_residual_deg"] = units["amplitude_range_deg"] = "deg";
    units["r_squared"] = "1";

    Json extinction = Json::object();
    addCoefficients(extinction, result.extinctionFit, nullptr);
    Json points = Json::array();
    for (const rolldamp::ExtinctionPoint& point : result.extinction)
        points.push_back({{"record", point.record},
                          {"mean_amplitude_deg", point.meanAmplitudeDeg},
                          {"decrement_deg", point.decrementDeg}});
    extinction["points"] = points;
    json["extinction"] = extinction;
    Json extremes = Json::array();
    for (const rolldamp::DecayRecordAnalysis& record : result.records) {
        Json list = Json::array();
        for (const rolldamp::DecayExtreme& e : record.extremes)
            list.push_back({{"time", e.time}, {"roll_deg", e.rollDeg}, {"used", e.used}});
        extremes.push_back(list);
    }
    json["extremes"] = extremes;

    const rolldamp::DecayDimensional* d = result.dimensional ? &*result.dimensional : nullptr;
    auto dimensional = [&](const char* name, double rolldamp::DecayDimensional::*field, const char* unit) {
        json[name] = d ? Json(d->*field) : Json();
        units[name] = unit;
    };
    dimensional("restoring", &rolldamp::DecayDimensional::restoring, "N m/rad");
    dimensional("roll_inertia", &rolldamp::DecayDimensional::rollInertia, "kg m^2");
    dimensional("critical_damping", &rolldamp::DecayDimensional::criticalDamping, "N m s/rad");
    dimensional("linear_damping", &rolldamp::DecayDimensional::linearDamping, "N m s/rad");
    dimensional("quadratic_damping", &rolldamp::DecayDimensional::quadraticDamping, "N m s^2/rad^2");
    Json comparison = Json();
    Json prediction = Json();
    if (d) {
        comparison = Json::array();
        for (const rolldamp::DecayComparisonRow& row : d->comparison)
            comparison.push_back({{"roll_deg", row.rollDeg},
                                  {"B44", row.B44},
                                  {"B44HAT", row.B44HAT},
                                  {"zeta", row.zeta},
                                  {"predicted_B44", row.predictedB44},
                                  {"predicted_B44HAT", row.predictedB44HAT},
                                  {"ratio", row.ratio}});
        const rolldamp::FitResult& p = d->prediction;
        prediction = {{"linear_damping", p.linearDamping},   {"quadratic_damping", p.quadraticDamping},
                      {"alpha", p.alpha},                     {"beta", p.beta},
                      {"extinction_a", p.extinctionA},        {"extinction_b", p.extinctionB},
                      {"fit_range_deg", Json::array({p.fitFromDeg, p.fitToDeg})}};
    }
    json["comparison"] = comparison;
    json["prediction"] = prediction;
    units["roll_deg"] = "deg";
    units["B44"] = units["predicted_B44"] = "N m s/rad";
    units["B44HAT"] = units["predicted_B44HAT"] = units["zeta"] = units["ratio"] = "1";

    Json warnings = Json::array();
    for (const rolldamp::DecayMessage& warning : result.warnings)
        warnings.push_back({{"code", warning.code}, {"message", warning.message}});
    json["warnings"] = warnings;
    json["units"] = units;
    return rolldamp::io::jsonText(json);
}
