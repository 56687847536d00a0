#pragma once

#include <string>
#include <vector>

#include "rolldamp/decay.h"

// The analysis's refusal or warning as a message naming the files instead of the records'
// numbers. Apart from the report, so that the web page, which compiles no report, says
// what the program says.
std::string decayRefusalText(const rolldamp::DecayMessage& refusal, const std::vector<std::string>& files);
