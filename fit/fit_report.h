#pragma once

#include <string>

#include "rolldamp/fit.h"

// The report rolldamp-fit prints for one ship: the inputs, the natural period and where it
// came from, the restoring and inertia, B1 and B2 with the fit's residual, the decay
// coefficients, a table over the requested amplitudes and the warnings. Six significant
// digits, for reading; --json carries every digit.
std::string formatFitReport(const rolldamp::FitInput& input, const rolldamp::FitResult& result);
