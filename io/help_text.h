#pragma once

// Pieces of the tools' help texts made from the library's table of inputs, so that a help
// text names an input as the options and columns do.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "io/cases_reader.h"
#include "rolldamp/inputs.h"

namespace rolldamp::io {

// "a,b,c and, optionally, d,e": the required columns, then the optional ones.
std::string columnList(std::span<const CasesColumn> columns);

// "--lpp 100 --lpp-b 6": options with their values, for an example command line.
std::string optionExample(std::initializer_list<std::pair<rolldamp::Input, std::string_view>>
                              optionsAndValues);

}  // namespace rolldamp::io
