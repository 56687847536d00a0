#include "fit/fit_json.h"

#include <nlohmann/json.hpp>

#include "io/input_columns.h"
#include "io/json_text.h"

using Json = nlohmann::ordered_json;

std::string fitJson(const rolldamp::FitInput& input, const rolldamp::FitResult& result) {
    const rolldamp::Particulars& p = input.particulars;
    Json inputs = Json::object();
    Json units = Json::object();
    for (const InputColumn& column : kInputColumns) {
        if (&column == &kInputColumns[kRollColumn] || &column == &kInputColumns[kPeriodColumn])
            continue;
        const bool bilgeKeel = &column >= &kInputColumns[kFirstBilgeKeelColumn];
        inputs[column.name] = bilgeKeel && !p.hasBilgeKeels ? Json() : Json(p.*column.field);
        units[column.name] = column.unit[0] == '\0' ? "1" : "m";
    }
    inputs["gm"] = input.metacentricHeight;
    inputs["natural-period"] = input.hasNaturalPeriod ? Json(input.naturalPeriod) : Json();
    inputs["rho"] = input.waterDensity;
    units["gm"] = "m";
    units["natural-period"] = "s";
    units["rho"] = "kg/m^3";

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
    json["amplitudes"] = table;
    Json warnings = Json::array();
    for (const rolldamp::FitWarning& warning : result.warnings)
        warnings.push_back({{"code", warning.code}, {"message", warning.message}});
    json["warnings"] = warnings;
    json["units"] = units;
    json["axis"] = rolldamp::kRollDampingAxis;

    return rolldamp::io::jsonText(json);
}
