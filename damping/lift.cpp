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
    if (derived.speed == 0.0) return 0.0;

    const double B = derived.breadth;
    const double d = derived.draft;
    // kN = 2 pi d / Lpp + kappa (4.1 B / Lpp - 0.045), over a single division.
    const double kappa = liftSlopeBilgeFactor(p.Cm);
    const double liftSlope = ((kTwoPi * d) + kappa * (4.1 * B)) / p.Lpp - kappa * 0.045;
    // 1 - 1.4 OG / lR + 0.7 OG^2 / (l0 lR) with OG = t d, l0 = 0.3 d, lR = 0.5 d:
    // 1 - 2.8 t + (0.7 / 0.15) t^2. How the roll moment about G depends on the height of G:
    // positive for every t, its least value 0.58 at t = 0.3, so the lift never changes sign
    // with G.
    constexpr double kLeverSquareFactor = 0.7 / (0.3 * 0.5);
    const double t = p.OGOverD;
    const double leverFactor = (1.0 - 2.8 * t) + kLeverSquareFactor * (t * t);
    // B44L / (rho volume B^2) = (U Lpp d kN l0 lR / 2) bracket / (Cb Lpp B d B^2): rho, Lpp
    // and d cancel, and l0 lR / 2 = 0.075 d^2.
    return (((((0.075 * derived.speed) * (d * d)) * liftSlope) * leverFactor) / ((p.Cb * B) * (B * B))) *
           derived.omegaScale;
}

}  // namespace rolldamp
