#pragma once

#include <string>

#include "rolldamp/fit.h"

// The report rolldamp-fit prints for one ship: the inputs, the natural period and where it
// came from, the restoring and inertia, B1 and B2 with the fit's residual, the decay
// coefficients, a table over the requested amplitudes and the warnings. Six significant
// digits, for reading; --json carries every digit.
// At speed (the particulars' speed not 0) the report names the speed, in knots too, and its
// Froude number, and gives the lift's share of B1; at rest it is the zero-speed report.
std::string formatFitReport(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                            double froude = 0.0);
