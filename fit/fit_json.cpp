#include "fit/fit_json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "io/input_columns.h"

namespace {

using Json = nlohmann::ordered_json;

bool isScalar(const Json& value) { return !value.is_structured(); }

bool allScalar(const Json& value) {
    for (const Json& member : value)
        if (!isScalar(member)) return false;
    return true;
}

// nlohmann's own number output (Grisu2) always reads back exactly but is not always the
// shortest such decimal; std::to_chars is, and matches what rolldamp-sweep writes for the
// same double. Everything else, string escapes included, is nlohmann's.
void writeValue(std::string& out, const Json& value, int depth, bool inline_) {
    const std::string indent(2 * static_cast<std::size_t>(depth + 1), ' ');
    const std::string closingIndent(2 * static_cast<std::size_t>(depth), ' ');
    switch (value.type()) {
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) {
                out += "null";
                return;
            }
            char buffer[32];
            out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
            return;
        }
        case Json::value_t::object:
        case Json::value_t::array: {
            const bool isObject = value.is_object();
            out += isObject ? '{' : '[';
            // Short records (a table row, the fit range) stay on one line.
            const bool oneLine = inline_ || (!isObject && allScalar(value));
            bool first = true;
            for (auto member = value.begin(); member != value.end(); ++member) {
                if (!first) out += ',';
                first = false;
                out += oneLine ? (member == value.begin() ? "" : " ") : "\n" + indent;
                if (isObject) out += Json(member.key()).dump() + ": ";
                writeValue(out, *member, depth + 1, oneLine || (!isObject && member->is_object()));
            }
            if (!oneLine && !value.empty()) out += "\n" + closingIndent;
            out += isObject ? '}' : ']';
            return;
        }
        default:
            out += value.dump();
    }
}

}  // namespace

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

    std::string text;
    writeValue(text, json, 0, false);
    text += '\n';
    return text;
}
