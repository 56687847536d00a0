#pragma once

#include <string>

#include "rolldamp/fit.h"

// Everything rolldamp-fit computes for one ship, as one JSON object laid out as the
// library's kFitResultKeys: the inputs, the quantities, the table of amplitudes, the
// warnings, the unit of each number and the axis. Numbers are written in their shortest
// round-trip form; a number that is not finite is null (and the warnings say why).
// At speed the inputs hold speed [m/s] and froude; at rest they are left out, as for a run
// that takes no speed.
std::string fitJson(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                    double froude = 0.0);
