#pragma once

// The tools' option parser's view of an argument, for findOptionWithoutValue. Header only:
// the tools link CLI11, the io library does not.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "io/option_values.h"

namespace rolldamp::io {

inline ArgumentKind argumentKind(const CLI::App& app, std::string_view argument) {
    // A negative number is a value: "-0.2" names no option.
    if (argument.size() < 2 || argument.front() != '-') return ArgumentKind::Value;
    const CLI::Option* option = app.get_option_no_throw(std::string(argument));
    if (option == nullptr) return ArgumentKind::Value;
    return option->get_expected_min() > 0 ? ArgumentKind::OptionTakingValue : ArgumentKind::Flag;
}

// Throws error("<option> needs a value (see --help)") for an option followed by another
// option or by nothing, before CLI11 misreads the line.
template <typename Error>
void refuseOptionWithoutValue(const CLI::App& app, int argc, const char* const* argv) {
    if (const auto missing = findOptionWithoutValue(
            argc, argv, [&](std::string_view argument) { return argumentKind(app, argument); }))
        throw Error(*missing + " (see --help)");
}

}  // namespace rolldamp::io
