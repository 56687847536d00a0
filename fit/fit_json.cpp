#include "fit/fit_json.h"

#include <nlohmann/json.hpp>

#include "fit/fit_batch.h"
#include "rolldamp/io/json_text.h"

using Json = nlohmann::ordered_json;

std::string fitJson(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                    double froude) {
    const rolldamp::Particulars& p = input.particulars;
    Json inputs = Json::object();
    Json units = Json::object();
    const auto unitOf = [](rolldamp::Input of) {
        const std::string_view unit = rolldamp::inputName(of).unit;
        return unit.empty() ? std::string("1") : std::string(unit);
    };
    // The particulars of a cases file's row, gm and natural-period, in that order.
    for (std::size_t c = 0; c < fitCasesColumn(rolldamp::Input::MetacentricHeight); ++c) {
        const rolldamp::Input particular = kFitCasesInputs[c];
        const std::string name(rolldamp::nameOf(particular));
        const bool bilgeKeel = particular == rolldamp::Input::BilgeKeelLength ||
                               particular == rolldamp::Input::BilgeKeelBreadth;
        inputs[name] = bilgeKeel && !p.hasBilgeKeels
                           ? Json()
                           : Json(p.*rolldamp::kParticularFields[rolldamp::indexOf(particular)]);
        units[name] = unitOf(particular);
    }
    const std::string gm(rolldamp::nameOf(rolldamp::Input::MetacentricHeight));
    const std::string naturalPeriod(rolldamp::nameOf(rolldamp::Input::NaturalPeriod));
    const std::string rho(rolldamp::nameOf(rolldamp::Input::WaterDensity));
    inputs[gm] = input.metacentricHeight;
    inputs[naturalPeriod] = input.hasNaturalPeriod ? Json(input.naturalPeriod) : Json();
    inputs[rho] = input.waterDensity;
    units[gm] = unitOf(rolldamp::Input::MetacentricHeight);
    units[naturalPeriod] = unitOf(rolldamp::Input::NaturalPeriod);
    units[rho] = unitOf(rolldamp::Input::WaterDensity);
    if (p.speed != 0.0) {
        const std::string speed(rolldamp::nameOf(rolldamp::Input::Speed));
        const std::string froudeName(rolldamp::nameOf(rolldamp::Input::Froude));
        inputs[speed] = p.speed;
        inputs[froudeName] = froude;
        units[speed] = unitOf(rolldamp::Input::Speed);
        units[froudeName] = unitOf(rolldamp::Input::Froude);
    }

    Json json = Json::object();
    json["inputs"] = inputs;
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities) {
        json[quantity.name] = result.*quantity.field;
        units[quantity.name] = quantity.unit;
        if (quantity.name == "natural_period")
            json["natural_period_estimated"] = result.naturalPeriodEstimated;
    }
    json["fit_range_deg"] = Json::array({result.fitFromDeg, result.fitToDeg});
    units["fit_range_deg"] = "deg";
    Json table = Json::array();
    for (const rolldamp::FitTableRow& row : result.amplitudes) {
        Json entry = Json::object();
        for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
            entry[column.name] = row.*column.field;
        table.push_back(entry);
    }
    for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
        units[column.name] = column.unit;
    json[std::string(rolldamp::nameOf(rolldamp::Input::Amplitudes))] = table;
    Json warnings = Json::array();
    for (const rolldamp::FitWarning& warning : result.warnings)
        warnings.push_back({{"code", warning.code}, {"message", warning.message}});
    json["warnings"] = warnings;
    json["units"] = units;
    json["axis"] = rolldamp::kRollDampingAxis;

    return rolldamp::io::jsonText(json);
}
