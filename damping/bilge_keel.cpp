// Bilge keel component BBKHAT: the damping added by bilge keels, zero when the user said the
// ship has none. A coefficient from the hull form, the roll amplitude and the keel size, an
// exponential of a weighted power of Cm, and omegaHat.

#include <cmath>

#include "rolldamp/damping.h"

namespace rolldamp {

double bilgeKeelComponent(const Particulars& p, const Derived& derived) {
    // Without bilge keels the ratios may hold anything: read nothing.
    if (!p.hasBilgeKeels) return 0.0;

    const double Bd = p.BOverD;
    const double Cb = p.Cb;
    const double OGd = p.OGOverD;
    const double phiDeg = rollAmplitudeDeg(p);
    const double lBK = p.lBKOverLpp;
    const double bBK = p.bBKOverB;

    // The power of Cm first: the exponential waits for it, and the rest of the arithmetic runs
    // in its shadow. The order of the statements changes no bits.
    const double bilgeKeelPowerExponent = 2.5 * OGd + 15.75;
    const double CmPower = std::pow(p.Cm, bilgeKeelPowerExponent);

    const double u = Bd - 2.83;
    const double phiDegSquared = phiDeg * phiDeg;
    const double bBKSquared = bBK * bBK;

    const double bilgeKeelShapeFactor = (0.3907 - 0.3651 * Cb) * (u * u) + (2.632 - 2.21 * Cb);
    const double bilgeKeelRollFactor = 0.122 * phiDeg + (0.00255 * phiDegSquared + 0.4794);
    const double bilgeKeelSizeFactor = (((5.2857 * bBKSquared + 0.00189) - 0.01185 * bBK) -
                                        (0.8913 * bBKSquared + 0.0733 * bBK) * lBK) *
                                       lBK;
    const double bilgeKeelCoefficient =
        (bilgeKeelShapeFactor * bilgeKeelRollFactor) * bilgeKeelSizeFactor;

    const double bilgeKeelPowerWeight =
        (0.0586 - 0.0657 * OGd) * OGd + (((1.6164 - 0.1 * Bd) + 1.2 * Cb) - 15.0 * bBK);
    // Grows with the square of the roll amplitude: at many hundreds of degrees the exponential
    // overflows to +infinity (OGd > 0) or underflows to zero (OGd < 0), unreported.
    const double bilgeKeelOffset =
        (((((5.0 * bBK - 1.86) + 0.3 * Bd) + 0.00125 * phiDegSquared) - 0.0425 * phiDeg) -
         0.2 * lBK) *
        OGd;
    const double bilgeKeelExponent = CmPower * bilgeKeelPowerWeight + bilgeKeelOffset;

    return (std::exp(bilgeKeelExponent) * bilgeKeelCoefficient) * derived.omegaHat;
}

}  // namespace rolldamp
