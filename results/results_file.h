#pragma once

#include "rolldamp/damping.h"
#include "textio/fatal_error.h"

// Writes output.csv in the current directory: the particulars as entered and the five
// damping coefficients, replacing what the file held. Failures end the run and leave the
// file as it was, except where it is written in place (a file with several hard links, a
// device or pipe, one that may be written but not replaced).
void writeResultsFile(const rolldamp::Particulars& particulars,
                      const rolldamp::DampingComponents& components);

// The error that ends the run when opening the results file fails with the system error
// `systemError` (an errno value). `afterAccessRefusal` is set when this is the read-only
// second attempt after the read-write open was refused for access: a file that is then
// not found (the directory is not writable, so it could not be created) is an access
// failure too.
IoError resultsOpenError(int systemError, bool afterAccessRefusal);
