// Lift component BLHAT: a hull running ahead and rolling meets the water at an angle of
// attack, and the lift on it, acting below the waterline, opposes the roll. The hull is
// taken as a low-aspect-ratio wing of span d: lift slope kN, an angle of attack l0 times the
// roll rate over U, the lift's centre lR below the waterline. ITTC 7.5-02-07-04.5 (2021)
// eqs. 33-36, after Ikeda, Himeno & Tanaka (1978) and Ikeda et al. (1978). Linear in the
// roll rate: it does not depend on the roll amplitude, nor on the roll frequency.

#include <cmath>
#include <limits>

#include "rolldamp/damping.h"

namespace {

// kappa of the lift slope: the fuller the midship section, the more the bilge adds to the
// lift. NaN for a NaN Cm, so that a meaningless hull does not show a finite lift.
double liftSlopeBilgeFactor(double Cm) {
    if (Cm <= 0.92) return 0.0;
    if (Cm <= 0.97) return 0.1;
    if (Cm > 0.97) return 0.3;
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

namespace rolldamp {

double liftComponent(const Particulars& p, const Derived& derived) {
    // A positive zero at rest, so that the total is the zero-speed sum to the bit.
    if (p.speed == 0.0) return 0.0;

    const double Lpp = p.Lpp;
    const double B = derived.breadth;
    const double d = derived.draft;
    const double liftSlope =
        (kTwoPi * d) / Lpp + liftSlopeBilgeFactor(p.Cm) * ((4.1 * B) / Lpp - 0.045);
    const double attackLever = 0.3 * d;  // l0
    const double liftLever = 0.5 * d;    // lR
    const double OG = p.OGOverD * d;
    // How the roll moment about G depends on the height of G: positive for every OG, its
    // smallest value 0.58 at OG = 0.3 d, so the lift never changes sign with G.
    const double leverFactor =
        (1.0 - (1.4 * OG) / liftLever) + (0.7 * (OG * OG)) / (attackLever * liftLever);
    // B44L / rho; rho cancels in the non-dimensional damping.
    const double liftDampingPerDensity =
        ((((((0.5 * p.speed) * Lpp) * d) * liftSlope) * attackLever) * liftLever) * leverFactor;
    return (liftDampingPerDensity / (displacementVolume(p, derived) * (B * B))) *
           derived.omegaScale;
}

}  // namespace rolldamp
