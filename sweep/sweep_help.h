#pragma once

#include <string>

// rolldamp-sweep's --help: what the tool does, and the text after its options.
extern const char* const kSweepDescription;
std::string sweepHelpFooter();
