#pragma once

// rolldamp-fit's own settings as typed: the fit range and the table's amplitudes.

#include <string>
#include <vector>

#include "rolldamp/fit.h"

// Reads --fit-range FROM:TO into input.fitFromDeg and fitToDeg. Throws FitUsageError for a
// text that is not two numbers around one colon; the range's rule is the library's.
void readFitRange(const std::string& text, rolldamp::FitInput& input);

// The amplitudes of --amplitudes (VALUES); a table longer than the library takes is refused
// before it is made.
std::vector<double> readAmplitudes(const std::string& text);
