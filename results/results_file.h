#pragma once

#include "damping/damping.h"
#include "dialogue/ship_particulars.h"

// Writes output.csv in the current directory: the particulars as entered and the five
// damping coefficients, replacing what the file held. Failures end the run.
void writeResultsFile(const ShipParticulars& particulars, const DampingComponents& components);
