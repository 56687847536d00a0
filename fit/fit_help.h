#pragma once

#include <string>

// rolldamp-fit's --help: what the tool does, and the text after its options.
extern const char* const kFitDescription;
std::string fitHelpFooter();
