#pragma once

// The command line as the tools' option parser (CLI11) would misread it. CLI11 gives an
// option as many of the following arguments as it takes, whatever they are: with
// `--og-d --gm 1.5`, --og-d gets "--gm" and 1.5 is left over, reported as an argument not
// expected. A negative value must still pass (`--og-d -0.2`), so only an argument that
// names an option counts as one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rolldamp::io {

enum class ArgumentKind { Value, Flag, OptionTakingValue };

// The first argument naming an option that takes a value whose next argument is another
// option or missing, as "<option> needs a value"; nothing when every such option has its
// value. kindOf is told each argument without any "=value" ("--gm" of "--gm=1.5"); an
// option given as "--og-d=..." has its value. The arguments after "--" are values.
std::optional<std::string> findOptionWithoutValue(
    int argc, const char* const* argv, const std::function<ArgumentKind(std::string_view)>& kindOf);

}  // namespace rolldamp::io
