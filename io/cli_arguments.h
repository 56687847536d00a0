#pragma once

// The tools' command lines through CLI11, read one way. Header only: the tools link CLI11,
// the io library does not.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "io/message_text.h"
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

// Reads the command line into app. False when --help or --version was answered (the run
// ends with status 0); throws error("<CLI11's message on one line> (see --help)") for a
// line CLI11 refuses, and for an option without its value before CLI11 misreads the line.
template <typename Error>
bool parseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    refuseOptionWithoutValue<Error>(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != 0) throw Error(oneLine(error.what()) + " (see --help)");
        app.exit(error);
        return false;
    }
    return true;
}

}  // namespace rolldamp::io
