#include "io/help_text.h"

namespace rolldamp::io {

std::string columnList(std::span<const CasesColumn> columns) {
    std::string required, optional;
    for (const CasesColumn& column : columns) {
        std::string& list = column.required ? required : optional;
        (list += list.empty() ? "" : ",") += column.name;
    }
    if (optional.empty()) return required;
    return required + " and, optionally, " + optional;
}

std::string optionExample(
    std::initializer_list<std::pair<rolldamp::Input, std::string_view>> optionsAndValues) {
    std::string text;
    for (const auto& [input, value] : optionsAndValues) {
        if (!text.empty()) text += ' ';
        ((text += "--") += rolldamp::nameOf(input)) += ' ';
        text += value;
    }
    return text;
}

}  // namespace rolldamp::io
