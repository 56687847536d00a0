#pragma once

// JSON text as the tools write it: two blanks a level, short arrays and the objects in an
// array (a table's rows) on one line, numbers in their shortest round-trip form. nlohmann's
// own number output (Grisu2) always reads back exactly but is not always the shortest such
// decimal; std::to_chars is, and matches what rolldamp-sweep writes for the same double. A
// number that is not finite is null. Everything else, string escapes included, is
// nlohmann's. Header-only: only the tools that write JSON need nlohmann-json.

#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "rolldamp/number_text.h"

namespace rolldamp::io {

namespace json_detail {

inline bool allScalar(const nlohmann::ordered_json& value) {
    for (const nlohmann::ordered_json& member : value)
        if (member.is_structured()) return false;
    return true;
}

inline void writeValue(std::string& out, const nlohmann::ordered_json& value, int depth, bool inline_) {
    using Json = nlohmann::ordered_json;
    const std::string indent(2 * static_cast<std::size_t>(depth + 1), ' ');
    const std::string closingIndent(2 * static_cast<std::size_t>(depth), ' ');
    switch (value.type()) {
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) {
                out += "null";
                return;
            }
            char buffer[kShortestTextCapacity];
            out.append(buffer, writeShortest(buffer, number));
            return;
        }
        case Json::value_t::object:
        case Json::value_t::array: {
            const bool isObject = value.is_object();
            out += isObject ? '{' : '[';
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

}  // namespace json_detail

// The value as JSON text, ending with a line end.
inline std::string jsonText(const nlohmann::ordered_json& value) {
    std::string text;
    json_detail::writeValue(text, value, 0, false);
    text += '\n';
    return text;
}

}  // namespace rolldamp::io
