#include "fit/fit_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "fit/fit_batch.h"
#include "rolldamp/number_text.h"

namespace {

using Json = nlohmann::ordered_json;

bool isScalar(const Json& value) { return !value.is_structured(); }

bool allScalar(const Json& value) {
    for (const Json& member : value)
        if (!isScalar(member)) return false;
    return true;
}

// nlohmann's own number output (Grisu2) always reads back exactly but is not always the
// shortest such decimal; rolldamp::writeShortest is, and matches what rolldamp-sweep writes for the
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
            char buffer[rolldamp::kShortestTextCapacity];
            out.append(buffer, rolldamp::writeShortest(buffer, number));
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

    std::string text;
    writeValue(text, json, 0, false);
    text += '\n';
    return text;
}
