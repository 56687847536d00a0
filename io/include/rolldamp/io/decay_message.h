#pragma once

#include <string>
#include <vector>

#include "rolldamp/decay.h"

namespace rolldamp::io {

// The analysis's refusal or warning as a message naming the record's file, files[record],
// in place of the library's "record N", and without a closing point, as the tools' messages
// end. Apart from the report, so that the web page, which compiles no report, says what the
// program says.
std::string decayRefusalText(const rolldamp::DecayMessage& refusal, const std::vector<std::string>& files);

}  // namespace rolldamp::io
