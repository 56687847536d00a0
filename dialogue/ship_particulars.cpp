#include "dialogue/ship_particulars.h"

#include <cmath>

namespace {
// The method's constants 2*pi and g were single-precision numbers; they are kept as the
// exact widening of those floats so that the derived values match the method's own.
constexpr double kTwoPi = static_cast<double>(6.28318f);
constexpr double kGravity = static_cast<double>(9.81f);
}  // namespace

void deriveParticulars(ShipParticulars& p) {
    p.omega = kTwoPi / p.Tw;
    p.breadth = p.Lpp / p.LppOverB;
    p.draft = p.breadth / p.BOverD;
    p.omegaScale = std::sqrt((0.5 * p.breadth) / kGravity);
    p.omegaHat = p.omegaScale * p.omega;
}
