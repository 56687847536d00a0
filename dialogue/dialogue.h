#pragma once

#include "dialogue/ship_particulars.h"

// Runs the console dialogue: asks every particular with its range check, the bilge
// keel data, shows the echo and asks for confirmation, starting again from the first
// question on N or n. Returns the confirmed particulars. Input failures end the run.
ShipParticulars collectParticulars();
