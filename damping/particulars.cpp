// The derived values, the total, the dimensional damping, the speed's conversions and the
// checks on the particulars: everything of the model that is not one of the components.

#include <cmath>
#include <utility>

#include "rolldamp/damping.h"

namespace rolldamp {

// Breadth and draft come from the ratios in turn, so draft needs breadth first: Lpp 200 m, Lpp/B
// 10 and B/d 2.5 give B 20 m and d 8 m. omegaScale is sqrt(B / (2 g)), the factor that turns omega
// into the nondimensional omegaHat and that liftComponent multiplies its result by.
Derived deriveParticulars(const Particulars& p) {
    Derived derived;
    derived.omega = kTwoPi / p.Tw;
    derived.breadth = p.Lpp / p.LppOverB;
    derived.draft = derived.breadth / p.BOverD;
    derived.omegaScale = std::sqrt((0.5 * derived.breadth) / kGravity);
    derived.omegaHat = derived.omegaScale * derived.omega;
    derived.speed = p.speed;
    // At rest waveSpeedFactor is not called, and waveFactorAtSpeed keeps whatever value Derived
    // starts with.
    if (derived.speed != 0.0) derived.waveFactorAtSpeed = waveSpeedFactor(p, derived);
    return derived;
}

// Each component reads only the same particulars and derived values, never another component's
// result; B44HAT is nondimensional until dimensionalDamping scales it.
DampingComponents rollDamping(const Particulars& particulars, const Derived& derived) {
    DampingComponents components;
    components.BFHAT = frictionComponent(particulars, derived);
    components.BWHAT = waveComponent(particulars, derived);
    components.BEHAT = eddyComponent(particulars, derived);
    components.BBKHAT = bilgeKeelComponent(particulars, derived);
    components.BLHAT = liftComponent(particulars, derived);
    // Summed in this order so that without bilge keels (BBKHAT = +0) the total is exactly the
    // sum of the first three, and at speed 0 (BLHAT = +0) exactly the zero-speed total.
    components.B44HAT =
        (((components.BFHAT + components.BWHAT) + components.BEHAT) + components.BBKHAT) +
        components.BLHAT;
    return components;
}

// Names come back in the fixed order BFHAT to BLHAT, or as an empty vector when none is below 0. A
// NaN or a -0 component is not listed, since neither compares below 0. The views point at string
// literals, so they outlive the call.
std::vector<std::string_view> negativeComponents(const DampingComponents& damping) {
    const std::pair<std::string_view, double> components[] = {
        {"BFHAT", damping.BFHAT},
        {"BWHAT", damping.BWHAT},
        {"BEHAT", damping.BEHAT},
        {"BBKHAT", damping.BBKHAT},
        {"BLHAT", damping.BLHAT},
    };
    std::vector<std::string_view> names;
    for (const auto& [name, value] : components)
        if (value < 0.0) names.push_back(name);
    return names;
}

// speedFromFroude and froudeNumber invert each other through Fn = U / sqrt(g Lpp), up to rounding.
double speedFromFroude(double froude, double Lpp) { return froude * std::sqrt(kGravity * Lpp); }

double froudeNumber(double speed, double Lpp) { return speed / std::sqrt(kGravity * Lpp); }

// Whichever of speed and Froude number is given passes through unchanged; the other is computed
// from it and Lpp.
ShipSpeed shipSpeed(Input given, double value, double Lpp) {
    if (given == Input::Froude) return {speedFromFroude(value, Lpp), value};
    return {value, froudeNumber(value, Lpp)};
}

// The given value is checked before Lpp, so a bad speed or Froude number is reported ahead of a
// bad length; the overflow test runs only once both are finite and Lpp is above 0.
std::optional<NonPhysicalValue> findInvalidShipSpeed(Input given, double value, double Lpp) {
    if (auto refused = findInvalidValue(given, value)) return refused;
    if (auto refused = findInvalidValue(Input::Lpp, Lpp)) return refused;
    // A finite Froude number of a huge ship: the speed the model would take is not.
    if (given == Input::Froude && !std::isfinite(speedFromFroude(value, Lpp)))
        return NonPhysicalValue{Input::Froude, nameOf(Input::Froude),
                                "gives a speed Fn sqrt(g Lpp) beyond the largest number"};
    return std::nullopt;
}

// Cb Lpp B d: Cb 0.6 with Lpp 200 m, B 20 m and d 8 m gives 19200 m^3.
double displacementVolume(const Particulars& p, const Derived& derived) {
    return ((p.Cb * p.Lpp) * derived.breadth) * derived.draft;
}

// Undoes B44HAT = B44 / (rho V B^2) sqrt(B / (2 g)); the last factor is the reciprocal of
// derived.omegaScale, computed here afresh.
double dimensionalDamping(double B44HAT, const Particulars& p, const Derived& derived,
                          double waterDensity) {
    const double volume = displacementVolume(p, derived);
    return (((B44HAT * waterDensity) * volume) * (derived.breadth * derived.breadth)) *
           std::sqrt((2.0 * kGravity) / derived.breadth);
}

// Froude is the only quantity computed rather than read from a field; the NaN after the switch is
// reached only by a value outside the listed enumerators.
double rangedValue(const Particulars& p, const Derived& derived, RangedQuantity quantity) {
    switch (quantity) {
        case RangedQuantity::BOverD:
            return p.BOverD;
        case RangedQuantity::Cb:
            return p.Cb;
        case RangedQuantity::Cm:
            return p.Cm;
        case RangedQuantity::OGOverD:
            return p.OGOverD;
        case RangedQuantity::OmegaHat:
            return derived.omegaHat;
        case RangedQuantity::LBKOverLpp:
            return p.lBKOverLpp;
        case RangedQuantity::BBKOverB:
            return p.bBKOverB;
        case RangedQuantity::Froude:
            return froudeNumber(derived.speed, p.Lpp);
    }
    return std::nan("");
}

// Bit i is set when the value of kValidityRanges[i] fails isWithin, so a failing third range adds
// 4 to the mask. Without bilge keels their two ratios are skipped and their bits stay 0, whatever
// the fields hold.
unsigned outOfRangeMask(const Particulars& p, const Derived& derived) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i) {
        const ValidityRange& range = kValidityRanges[i];
        const bool isBilgeKeelRatio = range.quantity == RangedQuantity::LBKOverLpp ||
                                      range.quantity == RangedQuantity::BBKOverB;
        if (isBilgeKeelRatio && !p.hasBilgeKeels) continue;
        if (!isWithin(rangedValue(p, derived, range.quantity), range)) mask |= 1u << i;
    }
    return mask;
}

// NaN and infinities fail every case except FitRange. OG/d may be negative or 0, the roll
// amplitude negative but not 0, a speed or Froude number 0; every input not named in the switch
// must be above 0.
std::optional<NonPhysicalValue> findInvalidValue(Input input, double value) {
    constexpr std::string_view kPositive = "must be a finite number greater than 0";
    const auto invalid = [input](std::string_view reason) {
        return NonPhysicalValue{input, nameOf(input), reason};
    };
    switch (input) {
        case Input::OGOverD:
            if (!std::isfinite(value)) return invalid("must be a finite number");
            return std::nullopt;
        case Input::Roll:
            if (!std::isfinite(value) || value == 0.0)
                return invalid(
                    "must be a finite number other than 0: the friction term is undefined at "
                    "zero amplitude");
            return std::nullopt;
        case Input::Amplitudes:
            if (!(std::isfinite(value) && value > 0.0))
                return invalid("must each be a finite number greater than 0");
            return std::nullopt;
        case Input::FitRange:
            // A pair, checked as one by findInvalidFitRange.
            return std::nullopt;
        case Input::Speed:
        case Input::Froude:
            if (!(std::isfinite(value) && value >= 0.0))
                return invalid(
                    "must be a finite number, 0 or greater: the speed terms are for a ship "
                    "running ahead");
            return std::nullopt;
        default:
            if (!(std::isfinite(value) && value > 0.0)) return invalid(kPositive);
            return std::nullopt;
    }
}

// Nothing is returned when both ratios are given or neither is; otherwise the refusal names the
// absent one. The static_assert keeps the message's names in step with nameOf.
std::optional<NonPhysicalValue> findHalfBilgeKeelPair(double lengthRatio, double breadthRatio) {
    static_assert(nameOf(Input::BilgeKeelLength) == "bk-length" &&
                      nameOf(Input::BilgeKeelBreadth) == "bk-breadth",
                  "the reason below names them");
    if (isGiven(lengthRatio) == isGiven(breadthRatio)) return std::nullopt;
    const Input missing = isGiven(lengthRatio) ? Input::BilgeKeelBreadth : Input::BilgeKeelLength;
    return NonPhysicalValue{missing, nameOf(missing),
                            "is missing: bilge keels take both bk-length and bk-breadth, or "
                            "neither"};
}

// kInputs and kParticularFields are walked in step, index for index; without bilge keels the walk
// stops at kFirstBilgeKeelInput, so the bilge-keel entries must come last. The first refusal found
// is returned, and the speed is checked only after every particular.
std::optional<NonPhysicalValue> findNonPhysical(const Particulars& p) {
    const std::size_t count = p.hasBilgeKeels ? kParticularCount : kFirstBilgeKeelInput;
    for (std::size_t i = 0; i < count; ++i)
        if (auto invalid = findInvalidValue(kInputs[i].input, p.*kParticularFields[i]))
            return invalid;
    return findInvalidValue(Input::Speed, p.speed);
}

}  // namespace rolldamp
