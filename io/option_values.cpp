/*
 * Scans the command line before full parsing and reports the first option that takes a value but
 * has none after it, as "--x needs a value". An argument containing "=" carries its own value and
 * is passed over. A lone "--" ends the scan.
 */
#include "rolldamp/io/option_values.h"

namespace rolldamp::io {

std::optional<std::string> findOptionWithoutValue(
    int argc, const char* const* argv, const std::function<ArgumentKind(std::string_view)>& kindOf) {
    // Only the part before '=' is classified, so "--other=5" after a valued option counts as an
    // option, not as its value.
    const auto kindOfArgument = [&](std::string_view argument) {
        const std::size_t equals = argument.find('=');
        return equals == std::string_view::npos ? kindOf(argument)
                                                : kindOf(argument.substr(0, equals));
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return std::nullopt;
        if (argument.find('=') != std::string_view::npos ||
            kindOf(argument) != ArgumentKind::OptionTakingValue)
            continue;
        if (i + 1 == argc || kindOfArgument(argv[i + 1]) != ArgumentKind::Value ||
            std::string_view(argv[i + 1]) == "--")
            return std::string(argument) + " needs a value";
        ++i;  // its value, whatever it looks like
    }
    return std::nullopt;
}

}  // namespace rolldamp::io
