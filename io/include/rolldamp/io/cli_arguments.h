#pragma once

// The tools' command lines through CLI11, read one way. Header only: the tools link CLI11,
// the io library does not.

#include <CLI/CLI.hpp>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "rolldamp/io/message_text.h"
#include "rolldamp/io/option_values.h"
#include "rolldamp/io/output_options.h"
#include "rolldamp/io/ship_options.h"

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

// The type names in --help: an option taking one number, VALUES (io/value_set.h) or a file.
inline constexpr const char* kNumberType = "NUMBER";
inline constexpr const char* kValuesType = "VALUES";
inline constexpr const char* kFileType = "FILE";

// A tool's help and --version, and the width of its option column.
inline void setUpTool(CLI::App& app, const std::string& footer, const std::string& version) {
    app.footer(footer);
    app.set_version_flag("--version", version);
    app.get_formatter()->column_width(34);
}

// An option of one value bound to its text, of the given type, listed under section.
inline CLI::Option* addTextOption(CLI::App& app, const std::string& name, std::string& text,
                                  const std::string& help, const std::string& type,
                                  const std::string& section) {
    return app.add_option(name, text, help)->type_name(type)->group(section);
}

// The output options of the table, each a FILE bound to its path.
inline void addOutputOptions(CLI::App& app, std::span<OutputOption> outputs,
                             const std::string& section) {
    for (OutputOption& output : outputs)
        addTextOption(app,
                      (output.alias.empty() ? "" : std::string(output.alias) + ",") +
                          std::string(output.name),
                      output.path, std::string(output.help), kFileType, section);
}

// The options of the inputs a tool takes (io/ship_options.h), each bound to its text. Kept
// in place once registered: the parser writes to its texts.
struct InputOptions {
    std::map<rolldamp::Input, std::string> texts;
    std::map<rolldamp::Input, const CLI::Option*> options;
};

inline void addInputOptions(CLI::App& app, std::span<const InputOption> inputs,
                            InputOptions& into) {
    for (const InputOption& input : inputs)
        into.options[input.input] =
            app.add_option(optionName(input.input), into.texts[input.input],
                           std::string(rolldamp::inputName(input.input).description) +
                               std::string(input.note))
                ->type_name(input.form == OptionForm::Values ? kValuesType : kNumberType)
                ->group(std::string(input.section));
}

// The text of each input option given.
inline TypedInputs typedInputs(const InputOptions& options) {
    TypedInputs typed;
    for (const auto& [input, option] : options.options)
        if (option->count()) typed[input] = options.texts.at(input);
    return typed;
}

// One rule for every option of every tool: given at most once. A second value would
// otherwise either replace the first unseen or, for a VALUES option, read as a list the
// user may not have meant. Throws error("--gm is given more than once ('1.5', '2')"), a
// VALUES option's message ending "; write one list: --roll 5,10".
template <typename Error>
void refuseRepeatedOptions(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || option->count() < 2) continue;
        const std::string name = option->get_name();
        std::string message = name + " is given more than once";
        const CLI::results_t& texts = option->results();
        if (option->get_expected_min() > 0 && texts.size() >= 2)
            message += " (" + quoteForMessage(texts[0]) + ", " + quoteForMessage(texts[1]) + ")";
        if (option->get_type_name() == kValuesType) {
            std::string list;
            for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
            message += "; write one list: " + name + " " + escapeForMessage(list, 60);
        }
        throw Error(message);
    }
}

// An empty name (--json "$UNSET") would mean no file at all, or standard output.
template <typename Error>
void refuseEmptyFileNames(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options())
        if (option->nonpositional() && option->get_type_name() == kFileType && option->count() &&
            option->results().back().empty())
            throw Error(option->get_name() + ": the file name is empty");
}

// Reads the command line into app. False when --help or --version was answered (the run
// ends with status 0); throws error("<CLI11's message on one line> (see --help)") for a
// line CLI11 refuses, and for an option without its value before CLI11 misreads the line;
// then refuses an option given more than once and an empty file name.
template <typename Error>
bool parseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    refuseOptionWithoutValue<Error>(app, argc, argv);
    // Every value is kept, so that a repeated option is refused naming them, not by CLI11.
    for (CLI::Option* option : app.get_options())
        if (option->nonpositional()) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != 0) throw Error(oneLine(error.what()) + " (see --help)");
        app.exit(error);
        return false;
    }
    refuseRepeatedOptions<Error>(app);
    refuseEmptyFileNames<Error>(app);
    return true;
}

}  // namespace rolldamp::io
