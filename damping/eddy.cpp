// Eddy component BEHAT: the damping by eddies shed from the bilge of the bare hull. A
// coefficient in B/d and Cb, an exponential of a weighted power of Cm, and a scale
// proportional to omegaHat and the roll amplitude. At forward speed the flow along the hull
// sweeps the eddies away: the factor of ITTC 7.5-02-07-04.5 (2021) eq. 45, after Ikeda,
// Himeno & Tanaka (1978) and Ikeda et al. (1978), takes the component to 0 as the speed
// grows. Every formula keeps the method's grouping:
// the quartic in Cb nearly cancels near Cb = 0.85, so a regrouping would show in the digits.

#include <cmath>

#include "method_constants.h"
#include "rolldamp/damping.h"

namespace {
using rolldamp::detail::kPiSingle;

// Single-precision constants of the method, kept as the exact widening of the float.
constexpr double kOGdSlope = static_cast<double>(0.95f);
constexpr double kThreePiSingle = static_cast<double>(9.42477f);
}  // namespace

namespace rolldamp {

double eddyComponent(const Particulars& p, const Derived& derived) {
    const double Bd = p.BOverD;
    const double Cb = p.Cb;
    const double OGd = p.OGOverD;

    // The power of Cm first: the exponential waits for it, and the rest of the arithmetic runs
    // in its shadow. The order of the statements changes no bits.
    const double eddyPowerExponent = (11.2 * Bd - (15.0 * Cb * Bd + 28.6)) + 46.5 * Cb;
    const double CmPower = std::pow(p.Cm, eddyPowerExponent);

    const double Cb2 = Cb * Cb;
    const double Cb3 = Cb * Cb2;
    const double Cb4 = Cb2 * Cb2;
    const double Bd3 = Bd * (Bd * Bd);
    const double t = Bd - 1.8;
    const double t3 = t * (t * t);

    // Changes sign near Cb = 0.845; a negative eddy damping goes into the total unchanged.
    const double eddyCoefficient =
        (0.0155 - 0.0182 * Cb) * t3 +
        (((215.695 * Cb3 - (79.414 * Cb4 + 14.848)) - 215.883 * Cb2) + 93.894 * Cb);
    const double eddyPowerWeight =
        (((59.6 - 219.2 * Cb3) + 443.7 * Cb2) - 283.3 * Cb) + OGd * (0.25 * OGd + kOGdSlope);
    const double eddyOffset =
        (((3.98 * Cb - 5.1525) * (1.6 - 0.2 * Bd)) * OGd) *
        ((0.04567 * Cb + 0.9408) + ((0.9717 * Cb2 + 0.723) - 1.55 * Cb) * OGd);
    const double eddyExponent = CmPower * eddyPowerWeight + eddyOffset;
    // pi(s) and 3 pi(s) are applied one after the other as the method does; folding them
    // into one constant would change the last bits.
    const double eddyScale = ((((4.0 * derived.omegaHat) * rollAmplitudeDeg(p)) * kPiSingle) / 180.0) /
                             ((kThreePiSingle * Cb) * Bd3);

    const double atRest = (std::exp(eddyExponent) * eddyCoefficient) * eddyScale;
    if (derived.speed == 0.0) return atRest;
    return atRest * eddySpeedFactor(p, derived);
}

// (0.04 K)^2 / (1 + (0.04 K)^2) with K = omega Lpp / U is c^2 / (c^2 + U^2) with
// c = 0.04 omega Lpp: one division, and no infinity / infinity = NaN where the published
// form's K^2 overflows (speeds below about 1e-150 m/s); the factor goes to 1 as the speed
// goes to 0 and to 0 as it grows.
double eddySpeedFactor(const Particulars& p, const Derived& derived) {
    const double c = 0.04 * (derived.omega * p.Lpp);
    const double cSquared = c * c;
    return cSquared / (cSquared + derived.speed * derived.speed);
}

}  // namespace rolldamp
