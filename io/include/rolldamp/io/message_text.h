#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rolldamp/inputs.h"

namespace rolldamp::io {

// The text with control bytes and bytes that are not UTF-8 written as \xNN (\r, \n, \t as
// such), cut after maxCharacters with "...": a name in a message stays one line and
// cannot drive the terminal.
std::string escapeForMessage(std::string_view text, std::size_t maxCharacters = SIZE_MAX);

// Text for a message: quoted, at most 60 characters, control bytes and bytes that are
// not UTF-8 written as \xNN (\r, \n, \t as such).
std::string quoteForMessage(std::string_view text);

// A message of the option parser on one line: its line ends become blanks, trailing
// blanks go.
std::string oneLine(std::string text);

// The tools' words for a value the library refuses: "<name> <reason>"; with the value
// refused, "<shown> refused: <name> <reason>" (a number in its shortest round-trip text); for
// an option, "--<name>: <shown> refused: <name> <reason>", or "--<name>: <reason>" when
// nothing was typed (shown empty).
std::string refusalText(const rolldamp::NonPhysicalValue& refused);
std::string refusedValueText(std::string_view shown, const rolldamp::NonPhysicalValue& refused);
std::string refusedValueText(double value, const rolldamp::NonPhysicalValue& refused);
std::string optionRefusalText(std::string_view shown, const rolldamp::NonPhysicalValue& refused);

}  // namespace rolldamp::io
