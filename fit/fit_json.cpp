/*
 * Turns one fit into an ordered JSON object. It walks kFitResultKeys in order, and each key's
 * shape decides what that key adds. On the way, the unit of each number written is gathered in a
 * second object. Because ordered_json keeps insertion order, the output follows the key table
 * exactly. The units object holds only the units gathered before the Units key is reached.
 */
#include "fit/fit_json.h"

#include <nlohmann/json.hpp>

#include "rolldamp/io/json_text.h"

using Json = nlohmann::ordered_json;

namespace {

// An empty unit marks a pure number and is written as "1".
std::string unitOf(std::string_view unit) { return unit.empty() ? "1" : std::string(unit); }

}  // namespace

std::string fitJson(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                    double froude) {
    using rolldamp::FitResultShape;
    using rolldamp::Input;
    // A run at rest lists neither form of the speed, as for a tool that takes none.
    const bool atSpeed = input.particulars.speed != 0.0;
    Json json = Json::object();
    Json units = Json::object();
    for (const rolldamp::FitResultKey& key : rolldamp::kFitResultKeys) {
        const std::string name(key.name);
        switch (key.shape) {
            case FitResultShape::Inputs: {
                Json inputs = Json::object();
                for (const Input which : rolldamp::kFitInputs) {
                    if (!atSpeed && (which == Input::Speed || which == Input::Froude)) continue;
                    const std::optional<double> value =
                        which == Input::Froude ? froude : rolldamp::fitInputValue(input, which);
                    const std::string inputName(rolldamp::nameOf(which));
                    inputs[inputName] = value ? Json(*value) : Json();
                    units[inputName] = unitOf(rolldamp::inputName(which).unit);
                }
                json[name] = inputs;
                break;
            }
            case FitResultShape::Quantities:
                // Quantities are written at the top level, not nested: this key covers
                // kFitQuantities from firstQuantity up to, but not including, endQuantity.
                for (std::size_t q = key.firstQuantity; q < key.endQuantity; ++q) {
                    const rolldamp::FitQuantity& quantity = rolldamp::kFitQuantities[q];
                    json[std::string(quantity.name)] = result.*quantity.field;
                    units[std::string(quantity.name)] = quantity.unit;
                }
                break;
            case FitResultShape::Estimated: json[name] = result.naturalPeriodEstimated; break;
            case FitResultShape::Range:
                json[name] = Json::array({result.fitFromDeg, result.fitToDeg});
                units[name] = key.unit;
                break;
            case FitResultShape::Table: {
                Json table = Json::array();
                // One object per amplitude, holding every table column; the column units are added
                // outside the row loop, so an empty table still records them.
                for (const rolldamp::FitTableRow& row : result.amplitudes) {
                    Json entry = Json::object();
                    for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
                        entry[std::string(column.name)] = row.*column.field;
                    table.push_back(entry);
                }
                for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
                    units[std::string(column.name)] = column.unit;
                json[name] = table;
                break;
            }
            case FitResultShape::Warnings: {
                Json warnings = Json::array();
                // The field names of each warning object come from the library, like the top-level
                // keys.
                const auto& [code, message] = rolldamp::kMessageKeys;
                for (const rolldamp::FitWarning& warning : result.warnings)
                    warnings.push_back({{code, warning.code}, {message, warning.message}});
                json[name] = warnings;
                break;
            }
            case FitResultShape::Units: json[name] = units; break;
            case FitResultShape::Axis: json[name] = rolldamp::kRollDampingAxis; break;
        }
    }
    return rolldamp::io::jsonText(json);
}
