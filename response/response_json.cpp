// The CSV and JSON of rolldamp-response, every name from rolldamp/response.h's tables.

#include <cmath>
#include <nlohmann/json.hpp>

#include "rolldamp/io/json_text.h"
#include "response/response_output.h"
#include "rolldamp/number_text.h"

using Json = nlohmann::ordered_json;
using rolldamp::SeaStateKey;
using rolldamp::SeaStateResult;
using rolldamp::SeaStateValue;

namespace {

// Turns rolldamp-response's results into CSV and JSON text by walking the tables kSeaStateKeys and
// kRegularWaveColumns, so every column and key comes from them, in table order. CSV is built by
// appending to one string. JSON is built as nlohmann ordered_json objects, which keep their
// insertion order, and is then handed to jsonText. A regular-wave row's warnings are the model's
// followed by the row's own. In a scatter table, the state at index s takes its occurrences from
// the request's scatter row at the same index, and they are placed right after the zero-crossing
// period.
void appendNumber(std::string& text, double value) {
    if (!std::isfinite(value)) return;  // an empty field
    char buffer[rolldamp::kShortestTextCapacity];
    text.append(buffer, rolldamp::writeShortest(buffer, value));
}

// An empty unit is written as "1", the unit of a dimensionless figure, so every key in a units
// object has a text.
std::string unitOf(std::string_view unit) { return unit.empty() ? "1" : std::string(unit); }

// The warnings of every row (the model's) and the row's own.
std::vector<rolldamp::ResponseWarning> rowWarnings(const rolldamp::RollModel& model,
                                                   const rolldamp::RegularWaveRow& row) {
    // The model's warnings come first, then the row's, each in stored order. Nothing is merged, so
    // a code present in both appears twice.
    std::vector<rolldamp::ResponseWarning> warnings = model.warnings;
    warnings.insert(warnings.end(), row.warnings.begin(), row.warnings.end());
    return warnings;
}

void appendCodes(std::string& text, const std::vector<rolldamp::ResponseWarning>& warnings) {
    // Codes are joined by ';' with nothing before the first or after the last, so codes A and B
    // give "A;B". An empty list adds nothing and leaves the field empty.
    for (std::size_t i = 0; i < warnings.size(); ++i) (text += i ? ";" : "") += warnings[i].code;
}

Json warningsJson(const std::vector<rolldamp::ResponseWarning>& warnings) {
    Json list = Json::array();
    // The two names in kMessageKeys become the keys of each warning object, code first and message
    // second.
    const auto& [code, message] = rolldamp::kMessageKeys;
    for (const rolldamp::ResponseWarning& w : warnings) list.push_back({{code, w.code}, {message, w.message}});
    return list;
}


// Maps a pointer to a SeaStateResult member onto the model's figure of the same meaning. Any field
// other than the first three yields waveSlopeCoefficient, so the only caller passes just these
// four.
double modelNumber(const rolldamp::RollModel& model, double SeaStateResult::*field) {
    if (field == &SeaStateResult::restoring) return model.restoring;
    if (field == &SeaStateResult::rollInertia) return model.rollInertia;
    if (field == &SeaStateResult::naturalPeriod) return model.naturalPeriod;
    return model.waveSlopeCoefficient;
}

// The keys of a sea state's object (not units: the caller's), occurrences after the
// periods when given.
Json stateJson(const SeaStateResult& result, const rolldamp::SeaStateSettings& settings, const double* occurrences) {
    Json json = Json::object();
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys) {
        const std::string name(key.name);
        // A hidden key is skipped entirely, and so are the occurrences that would follow it when
        // it is the zero-crossing period.
        if (!rolldamp::seaStateKeyShown(key, settings)) continue;
        switch (key.value) {
            case SeaStateValue::Number:
            // Number and Optional both read a double through the key's member pointer. nlohmann
            // serialises a NaN or infinity as null.
            case SeaStateValue::Optional: json[name] = result.*key.field; break;
            case SeaStateValue::SpectrumName: json[name] = std::string(rolldamp::nameOf(result.spectrum)); break;
            case SeaStateValue::Iterations: json[name] = result.iterations; break;
            case SeaStateValue::Warnings: json[name] = warningsJson(result.warnings); break;
            // A state object holds no units; each caller adds its own units object.
            case SeaStateValue::Units: break;
        }
        // In an ordered_json, inserting here places the occurrences directly after the
        // zero-crossing period and before the next key in the table.
        if (occurrences && key.field == &SeaStateResult::zeroCrossingPeriod)
            json[std::string(rolldamp::nameOf(rolldamp::ResponseInput::Occurrences))] = *occurrences;
    }
    return json;
}

Json unitsJson(const rolldamp::SeaStateSettings& settings) {
    Json units = Json::object();
    // A key gets a unit only if it carries one and the settings show it, so this object follows
    // the same shown set as stateJson.
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (rolldamp::seaStateKeyHasUnit(key) && rolldamp::seaStateKeyShown(key, settings))
            units[std::string(key.name)] = unitOf(key.unit);
    return units;
}

}  // namespace

std::string regularWavesCsv(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result) {
    std::string text;
    for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
        (text += text.empty() ? "" : ",") += column.name;
    text += '\n';
    for (const rolldamp::RegularWaveRow& row : result.rows) {
        for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns) {
            // A column with a null member pointer is the warnings column. Every numeric field is
            // followed by a comma, and a non-finite number leaves its field empty between commas.
            if (column.field) {
                appendNumber(text, row.*column.field);
                text += ',';
            } else {
                appendCodes(text, rowWarnings(model, row));
            }
        }
        text += '\n';
    }
    return text;
}

std::string regularWavesJson(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result) {
    Json json = Json::object();
    Json units = Json::object();
    // Only the four model figures are taken from the sea-state table, so this JSON names them and
    // their units as the sea-state JSON does.
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field == &SeaStateResult::restoring || key.field == &SeaStateResult::rollInertia ||
            key.field == &SeaStateResult::naturalPeriod || key.field == &SeaStateResult::waveSlopeCoefficient) {
            json[std::string(key.name)] = modelNumber(model, key.field);
            units[std::string(key.name)] = unitOf(key.unit);
        }
    Json rows = Json::array();
    for (const rolldamp::RegularWaveRow& row : result.rows) {
        Json entry = Json::object();
        // Each row object holds every column in table order: numeric fields as raw doubles, and
        // the warnings column as the combined list from the model and the row.
        for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
            entry[std::string(column.name)] =
                column.field ? Json(row.*column.field) : warningsJson(rowWarnings(model, row));
        rows.push_back(entry);
    }
    // Column units follow the model figures' units, and only numeric columns get one.
    for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
        if (column.field) units[std::string(column.name)] = unitOf(column.unit);
    // The rows, the result's own warnings and the units come last, in that order.
    json[std::string(rolldamp::kRegularWavesKey)] = rows;
    json[std::string(rolldamp::kWarningsKey)] = warningsJson(result.warnings);
    json[std::string(rolldamp::kUnitsKey)] = units;
    return rolldamp::io::jsonText(json);
}

std::string seaStateJson(const ResponseRequest& request, const SeaStateResult& result) {
    // A single sea state has no occurrences, so none are inserted.
    Json json = stateJson(result, request.settings, nullptr);
    // units before warnings, as the table orders them
    Json ordered = Json::object();
    // The keys are copied in order, with units inserted just before the warnings key. When the
    // warnings key is not shown, no units object is written.
    for (auto& [name, value] : json.items()) {
        if (name == rolldamp::kWarningsKey) ordered[std::string(rolldamp::kUnitsKey)] = unitsJson(request.settings);
        ordered[name] = value;
    }
    return rolldamp::io::jsonText(ordered);
}

std::string scatterCsv(const ResponseRequest& request, const rolldamp::ScatterResult& result) {
    std::string text;
    // The occurrences column is named after the input itself.
    const std::string occurrences(rolldamp::nameOf(rolldamp::ResponseInput::Occurrences));
    std::vector<const SeaStateKey*> keys;
    // Every shown key is kept except the spectrum name, which one table shares, and units. The
    // pointers are gathered once, so the header and every row use the same list.
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.value != SeaStateValue::SpectrumName && key.value != SeaStateValue::Units && rolldamp::seaStateKeyShown(key, request.settings))
            keys.push_back(&key);
    for (const SeaStateKey* key : keys) {
        (text += text.empty() ? "" : ",") += key->name;
        // The occurrences header goes right after the zero-crossing period, matching its place in
        // each row.
        if (key->field == &SeaStateResult::zeroCrossingPeriod) text += "," + occurrences;
    }
    text += '\n';
    // request.scatter[s] is taken as the row of state s, so both sequences must be indexed alike.
    for (std::size_t s = 0; s < result.states.size(); ++s) {
        const SeaStateResult& state = result.states[s];
        for (const SeaStateKey* key : keys) {
            // Warnings become their ';'-joined codes and iterations a plain integer. Every other
            // key is a number read through its member pointer.
            if (key->value == SeaStateValue::Warnings) appendCodes(text, state.warnings);
            else if (key->value == SeaStateValue::Iterations) text += std::to_string(state.iterations);
            else appendNumber(text, state.*key->field);
            if (key->field == &SeaStateResult::zeroCrossingPeriod) {
                text += ',';
                appendNumber(text, request.scatter[s].occurrences);
            }
            // Comparing with the last pointer puts commas between fields but none at the end of a
            // row.
            if (key != keys.back()) text += ',';
        }
        text += '\n';
    }
    return text;
}

std::string scatterJson(const ResponseRequest& request, const rolldamp::ScatterResult& result) {
    Json json = Json::object();
    // The spectrum is written once from the request, because the whole table shares it.
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.value == SeaStateValue::SpectrumName)
            json[std::string(key.name)] = std::string(rolldamp::nameOf(request.seaState.spectrum));
    json[std::string(rolldamp::kScatterTotalOccurrencesKey)] = result.totalOccurrences;
    // The weighted exceedance probability appears only when a roll limit is set; otherwise the key
    // is absent.
    if (request.settings.hasRollLimit)
        for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
            if (key.field == &SeaStateResult::exceedanceProbability)
                json[std::string(key.name)] = result.exceedanceProbability;
    Json states = Json::array();
    for (std::size_t s = 0; s < result.states.size(); ++s)
        states.push_back(stateJson(result.states[s], request.settings, &request.scatter[s].occurrences));
    json[std::string(rolldamp::kScatterStatesKey)] = states;
    Json units = unitsJson(request.settings);
    // Occurrences and their total are counts, so both get the unit "1" alongside the shown keys'
    // units.
    units[std::string(rolldamp::nameOf(rolldamp::ResponseInput::Occurrences))] = "1";
    units[std::string(rolldamp::kScatterTotalOccurrencesKey)] = "1";
    json[std::string(rolldamp::kUnitsKey)] = units;
    return rolldamp::io::jsonText(json);
}
