#pragma once

#include <string>

#include "rolldamp/damping.h"

// Shows the entered particulars before the confirmation question: a heading and eight
// value lines, ten with bilge keel data, each value with two decimals in a fixed column.
void echoParticulars(const rolldamp::Particulars& particulars);

// The 6-character value field of an echo line: two decimals rounded from the exact
// binary value (ties to even), "******" when too wide, "NaN", "Inf", "-Inf".
std::string echoValueField(double value);
