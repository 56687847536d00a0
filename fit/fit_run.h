#pragma once

#include "fit/fit_request.h"

// Fits the request's ship and writes the report to standard output (unless a file goes
// there) and the files asked for; or, for a batch, one CSV row per ship. Nothing named is
// left behind unless the whole run succeeds. Throws FitUsageError when the results cannot
// go into a solver file (damping not finite) or a row of a cases file is bad, and
// OutputError when an output cannot be written.
void runFit(const FitRequest& request);
