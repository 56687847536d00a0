#pragma once

#include "dialogue/ship_particulars.h"

// The roll damping of a conventional hull by the simplified prediction method: four
// non-dimensional components and their total. Every function reads only the confirmed
// particulars (entered and derived values), keeps no state and never fails: infinities
// and NaN from out-of-range particulars flow through unchanged.
struct DampingComponents {
    double BFHAT = 0.0;   // friction
    double BWHAT = 0.0;   // wave
    double BEHAT = 0.0;   // eddy
    double BBKHAT = 0.0;  // bilge keel; +0 when the bilge keel answer is no
    double B44HAT = 0.0;  // ((BFHAT + BWHAT) + BEHAT) + BBKHAT
};

double frictionComponent(const ShipParticulars& particulars);
double waveComponent(const ShipParticulars& particulars);
double eddyComponent(const ShipParticulars& particulars);
double bilgeKeelComponent(const ShipParticulars& particulars);

// Runs the four components in order and forms the total.
DampingComponents rollDamping(const ShipParticulars& particulars);
