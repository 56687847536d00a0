// Friction component BFHAT: skin friction of the wetted hull surface in roll, a closed
// formula in the particulars with one square root; at forward speed Tamiya's factor for the
// flow along the hull (Tamiya & Komura 1972, as ITTC 7.5-02-07-04.5 eq. 41 gives it).

#include <cmath>

#include "method_constants.h"
#include "rolldamp/damping.h"

namespace {
using rolldamp::detail::kPiSingle;

constexpr double kKinematicViscosity = static_cast<double>(1.14e-06f);  // sea water [m^2/s]
constexpr double kReynoldsFactor = static_cast<double>(3.22f);
constexpr double kBlasiusFactor = static_cast<double>(1.328f);

// (4/3 rounded to single precision) / pi(s) * 102, both steps in double: the method folded
// these into one factor, and the program keeps exactly that double.
constexpr double kFrictionFactor = 43.29018074516514;
}  // namespace

namespace rolldamp {

double frictionComponent(const Particulars& p, const Derived& derived) {
    const double Bd = p.BOverD;
    const double Cb = p.Cb;
    const double OGd = p.OGOverD;
    const double B = derived.breadth;
    const double d = derived.draft;

    const double phiRad = kPiSingle * rollAmplitudeDeg(p) / 180.0;
    // Mean radius of the wetted girth about the roll axis; the bracket is in units of d.
    const double frictionRadius =
        ((Cb * Bd + 1.7) * (0.145 * Cb + 0.887) - 2.0 * OGd) * d / kPiSingle;
    // The wetted surface uses 1.75 d here, not the 1.7 d of the girth above: both are the
    // method's own coefficients.
    const double frictionArea = (1.75 * d + Cb * B) * p.Lpp;
    const double radiusSquared = frictionRadius * frictionRadius;
    const double frictionReynolds =
        kReynoldsFactor * radiusSquared * (phiRad * phiRad) / (p.Tw * kKinematicViscosity);
    // Through the square root the roll amplitude cancels against phiRad below; it is kept so
    // that a zero amplitude gives 0 * infinity = NaN, as the method does.
    const double frictionCoefficient = (1.0 / std::sqrt(frictionReynolds)) * kBlasiusFactor;
    const double frictionDivisor = B * B * B * (102.0 * p.Lpp) * d * Cb;

    const double atRest = frictionArea * kFrictionFactor * (radiusSquared * frictionRadius) *
                          phiRad * derived.omega * frictionCoefficient / frictionDivisor *
                          derived.omegaScale;
    if (derived.speed == 0.0) return atRest;
    return atRest * frictionSpeedFactor(p, derived);
}

double frictionSpeedFactor(const Particulars& p, const Derived& derived) {
    return 1.0 + (4.1 * derived.speed) / (derived.omega * p.Lpp);
}

}  // namespace rolldamp
