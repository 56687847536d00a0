#pragma once

#include <string>

// rolldamp-decay's --help: what the tool does, and the text after its options.
extern const char* const kDecayDescription;
std::string decayHelpFooter();
