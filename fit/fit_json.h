#pragma once

#include <string>

#include "rolldamp/fit.h"

// Everything rolldamp-fit computes for one ship, as one JSON object: the inputs, every
// quantity of kFitQuantities under its name, natural_period_estimated, fit_range_deg, the
// table (amplitudes), the warnings (code and message), the unit of each quantity (units)
// and the axis. Numbers are written in their shortest round-trip form; a number that is not
// finite is null (and the warnings say why).
// At speed the inputs hold speed [m/s] and froude; at rest they are left out, as for a run
// that takes no speed.
std::string fitJson(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                    double froude = 0.0);
