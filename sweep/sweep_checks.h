#pragma once

#include "sweep/sweep_run.h"

// The checks of a sweep's request that need all of it, made before anything is read or
// written. Each throws UsageError (rolldamp::io::InputError).

// Refuses a value of a particular without physical meaning, by the library's rule of its
// input: each extreme of every range is tried, and zero when a range passes through it.
void checkPhysical(const SweepRequest& request);

// What --svg needs: a sweep over options with exactly one varying particular, and not too
// many values of it.
void checkChartRequest(const SweepRequest& request);
