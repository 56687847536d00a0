#pragma once

// The ships the tests name, each defined once.

#include "rolldamp/damping.h"

// The two ships the tests name. The method's reference hull is the ship of its published
// figures: Lpp 100 m, Lpp/B 6, B/d 3, Cb 0.7, Cm 0.95, OG/d -0.3, roll 10 deg, Tw 10 s,
// bilge keels lBK/Lpp 0.25 and bBK/B 0.025. The worked example's ship is the one of the
// README and of the method program's complete run: Lpp 150 m, Lpp/B 6.5, B/d 3.2, Cb 0.65,
// Cm 0.98, OG/d -0.2, roll 10 deg, Tw 12 s, bilge keels 0.25 and 0.02.
rolldamp::Particulars referenceHull(bool withBilgeKeels = true);
rolldamp::Particulars workedExampleShip(bool withBilgeKeels = true);
