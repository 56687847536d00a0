#pragma once

#include "decay/decay_request.h"

// Reads the records, analyses them as one condition and writes the report to standard
// output (unless a file goes there) and the files asked for; nothing named is left behind
// unless the whole run succeeds. Throws DecayUsageError for a record file that cannot be
// read or used and for a condition the analysis refuses, OutputError when an output
// cannot be written.
void runDecay(const DecayRequest& request);
