#pragma once

// rolldamp: the roll damping of a conventional ship hull by the simplified prediction
// method, as four non-dimensional components and their total, with the method's ranges of
// validity and the dimensional damping in SI; at forward speed the friction, eddy and wave
// components take their published speed factors and a fifth component, hull lift, joins
// them (Ikeda's component method as ITTC Recommended Procedure 7.5-02-07-04.5, 2021, gives
// it; docs/forward-speed.md). At speed 0 the model is the zero-speed method to the bit.
//
// The functions keep no state and never fail: they do not check the ranges of validity,
// and infinities and NaN from meaningless particulars flow through unchanged. A front end
// refuses what has no physical meaning with findNonPhysical and flags what lies outside
// the method's ranges with outOfRangeMask.
//
// Accuracy. The method is known to about seven significant digits. This implementation
// computes in IEEE double with every expression evaluated in a fixed order (no fused
// multiply-add, no fast-math) and the method's single-precision constants widened exactly;
// every front end (the console programs, Python, WebAssembly) calls this code, so for the
// same inputs they give the same doubles. The last bits depend on the math library's exp,
// log and pow only: with glibc (2.28 or later) and with the WebAssembly build's libm, which
// share their algorithms, the results are identical to the bit; with any math library
// whose functions are within one unit in the last place they agree to 13 significant
// digits (kGuaranteedDigits).

#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "rolldamp/inputs.h"

namespace rolldamp {

inline constexpr int kMethodDigits = 7;
inline constexpr int kGuaranteedDigits = 13;

// The particulars of one ship and its condition. Lengths in metres, the roll amplitude in
// degrees, the wave period in seconds, the speed in metres per second; the ratios are
// non-dimensional.
struct Particulars {
    double Lpp = 0.0;       // length between perpendiculars [m]
    double LppOverB = 0.0;  // Lpp/B
    double BOverD = 0.0;    // B/d
    double Cb = 0.0;        // block coefficient
    double Cm = 0.0;        // midship section coefficient
    double OGOverD = 0.0;   // OG/d: centre of gravity below the waterline over d, downward positive
    double phiDeg = 0.0;    // roll amplitude [deg]; the model takes its size (rollAmplitudeDeg)
    double Tw = 0.0;        // wave period [s]
    bool hasBilgeKeels = false;
    double lBKOverLpp = 0.0;  // bilge keel length / Lpp; read only with bilge keels
    double bBKOverB = 0.0;    // bilge keel breadth / B; read only with bilge keels
    double speed = 0.0;       // ship speed ahead U [m/s]; 0 (or -0) is the ship at rest
};

// The field of each particular every ship has, in the order of kInputs (Input::Lpp to
// BilgeKeelBreadth); the speed is Input::Speed, apart.
inline constexpr std::array<double Particulars::*, kParticularCount> kParticularFields{
    &Particulars::Lpp,    &Particulars::LppOverB, &Particulars::BOverD,     &Particulars::Cb,
    &Particulars::Cm,     &Particulars::OGOverD,  &Particulars::phiDeg,     &Particulars::Tw,
    &Particulars::lBKOverLpp, &Particulars::bBKOverB};

// The roll amplitude the method takes: the size of phiDeg, since a roll to port damps as one
// to starboard. Every front end follows this rule; the console dialogue stores the size.
constexpr double rollAmplitudeDeg(const Particulars& particulars) {
    return particulars.phiDeg < 0.0 ? -particulars.phiDeg : particulars.phiDeg;
}

// The values the method derives from the particulars before the components, the speed
// among them: every speed term reads it here, never from the particulars again, so that a
// Derived is one condition (derive again after changing the particulars).
struct Derived {
    double breadth = 0.0;     // B = Lpp / (Lpp/B) [m]
    double draft = 0.0;       // d = B / (B/d) [m]
    double omega = 0.0;       // wave circular frequency 2 pi / Tw [rad/s]
    double omegaScale = 0.0;  // sqrt(B / 2g) [s]: turns omega into omegaHat
    double omegaHat = 0.0;    // non-dimensional wave frequency omega sqrt(B / 2g)
    double speed = 0.0;       // ship speed ahead U [m/s], the particulars' at deriving
    // The wave component's speed factor, exactly 1 at rest: it depends on the period, the
    // draft and the speed, not on the roll amplitude, so a fit or a sweep over amplitudes
    // computes it once (the value of waveSpeedFactor).
    double waveFactorAtSpeed = 1.0;
};

// The method's constants 2 pi and g were single-precision numbers; they are kept as the
// exact widening of those floats, for omegaHat and for the dimensional damping alike.
inline constexpr double kTwoPi = static_cast<double>(6.28318f);
inline constexpr double kGravity = static_cast<double>(9.81f);  // [m/s^2]
inline constexpr double kSeaWaterDensity = 1025.0;              // [kg/m^3]

// The speed of a Froude number Fn = U / sqrt(g Lpp) and back, with the method's g: a front
// end that takes a Froude number computes at speedFromFroude(Fn, Lpp), so that a ship given
// that Froude number and one given that speed have the same doubles.
double speedFromFroude(double froude, double Lpp);  // [m/s]
double froudeNumber(double speed, double Lpp);

// A front end takes a ship's speed in either form, Input::Speed [m/s] or Input::Froude, once:
// the form it was given, from whether it was given each. A ship given both has two speeds
// and is refused; each front end words that with the two inputs' names.
enum class SpeedForm : unsigned char { AtRest, Speed, Froude, Both };
constexpr SpeedForm speedFormGiven(bool speedGiven, bool froudeGiven) {
    if (speedGiven) return froudeGiven ? SpeedForm::Both : SpeedForm::Speed;
    return froudeGiven ? SpeedForm::Froude : SpeedForm::AtRest;
}

// A ship's speed as the front ends write it: the speed the model computes at and its Froude
// number.
struct ShipSpeed {
    double speed = 0.0;   // U [m/s]
    double froude = 0.0;  // Fn
};

// The speed of a ship of length Lpp [m] given value as `given` (Input::Speed or
// Input::Froude): a Froude number becomes speedFromFroude(Fn, Lpp) and is kept as given, so
// that an echo shows what was typed; a speed is kept and gets froudeNumber(U, Lpp). Check
// the value with findInvalidShipSpeed first.
ShipSpeed shipSpeed(Input given, double value, double Lpp);

// The rule of a speed given as `given`, in this order: the value as given
// (findInvalidValue(given, value)), before it becomes a speed; Lpp, which the speed or its
// Froude number is made of; and a Froude number whose speed Fn sqrt(g Lpp) is beyond the
// largest double (named as the Froude number: what was given).
std::optional<NonPhysicalValue> findInvalidShipSpeed(Input given, double value, double Lpp);

// One knot, 1852 m per hour, in m/s: for the front ends that show speeds in knots.
inline constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;

Derived deriveParticulars(const Particulars& particulars);

// The non-dimensional damping B44HAT = B44 / (rho volume B^2) sqrt(B / 2g) and its parts,
// at the speed of the Derived (the particulars' when they were derived).
struct DampingComponents {
    double BFHAT = 0.0;   // skin friction
    double BWHAT = 0.0;   // wave making
    double BEHAT = 0.0;   // eddy making of the bare hull
    double BBKHAT = 0.0;  // bilge keels; +0 without them
    double BLHAT = 0.0;   // hull lift; +0 at speed 0
    double B44HAT = 0.0;  // (((BFHAT + BWHAT) + BEHAT) + BBKHAT) + BLHAT
};

// Each component at derived.speed: the zero-speed component times its speed factor below. At speed 0 no factor is applied (the wave factor is not exactly 1 there, and the
// eddy factor's published form is 0/0), so the components are the zero-speed method's own
// doubles; the bilge keel component has no speed factor, and the lift is +0.
double frictionComponent(const Particulars& particulars, const Derived& derived);
double waveComponent(const Particulars& particulars, const Derived& derived);
double eddyComponent(const Particulars& particulars, const Derived& derived);
double bilgeKeelComponent(const Particulars& particulars, const Derived& derived);
double liftComponent(const Particulars& particulars, const Derived& derived);

// The speed factors, with U = derived.speed, omega = derived.omega and the method's g, as
// ITTC Recommended Procedure 7.5-02-07-04.5 (2021) gives them after Ikeda, Himeno & Tanaka
// (1978), Ikeda et al. (1978) and, for friction, Tamiya & Komura (1972):
//   friction (eq. 41)  1 + 4.1 U / (omega Lpp)
//   eddy (eq. 45)      (0.04 K)^2 / (1 + (0.04 K)^2), K = omega Lpp / U
//   wave (eqs. 31-32)  0.5 [(A2 + 1) + (A2 - 1) tanh(20 (Omega - 0.3))
//                           + (2 A1 - A2 - 1) exp(-150 (Omega - 0.25)^2)],
//                      Omega = U omega / g, xi = omega^2 d / g,
//                      A1 = 1 + xi^-1.2 exp(-2 xi), A2 = 0.5 + xi^-1 exp(-2 xi)
// (the tanh argument read with the brackets that eq. 31 lost in print; wave.cpp says why and
// evaluates the factor in an equivalent form without cancellation).
// The hull lift (eqs. 33-36), with rho cancelled:
//   BLHAT = (U Lpp d kN l0 lR / 2) [1 - 1.4 OG / lR + 0.7 OG^2 / (l0 lR)] / (volume B^2)
//           sqrt(B / 2g),  l0 = 0.3 d, lR = 0.5 d, OG = OG/d d,
//   kN = 2 pi d / Lpp + kappa (4.1 B / Lpp - 0.045), kappa 0 for Cm <= 0.92, 0.1 up to 0.97,
//   0.3 above.
double frictionSpeedFactor(const Particulars& particulars, const Derived& derived);
double eddySpeedFactor(const Particulars& particulars, const Derived& derived);
double waveSpeedFactor(const Particulars& particulars, const Derived& derived);

DampingComponents rollDamping(const Particulars& particulars, const Derived& derived);
inline DampingComponents rollDamping(const Particulars& particulars) {
    return rollDamping(particulars, deriveParticulars(particulars));
}

// The names of the components below zero, of "BFHAT", "BWHAT", "BEHAT", "BBKHAT", "BLHAT"
// in that order; empty when none is. Physically each is a damping, but the method's formulas are
// fits: inside its ranges of validity BEHAT is negative for full hulls (its coefficient in
// B/d and Cb changes sign at Cb 0.8426 for B/d 2.5 to Cb 0.8461 for B/d 4.5). The total then
// lies below the sum of the others and, without bilge keels, falls with the roll amplitude
// (BEHAT grows in proportion to it), down to below zero for some hulls at low omegaHat.
// Outside the ranges BWHAT and BFHAT can be negative too, and BLHAT for a hull so slender
// that its lift slope changes sign. Front ends warn of each.
std::vector<std::string_view> negativeComponents(const DampingComponents& damping);

// Displacement volume Cb Lpp B d [m^3].
double displacementVolume(const Particulars& particulars, const Derived& derived);

// The dimensional equivalent linear roll damping B44 = B44HAT rho volume B^2 sqrt(2g / B)
// [N m s/rad], about the roll axis through the centre of gravity, with the method's g.
double dimensionalDamping(double B44HAT, const Particulars& particulars, const Derived& derived,
                          double waterDensity = kSeaWaterDensity);

// The quantities whose values the method was fitted over, named as the inputs are (omegaHat,
// derived from the wave period, by its own name), and the Froude number of the ship's speed:
// the method is for displacement ships, and the speed terms were fitted to conventional
// merchant hulls, so a speed above Fn 0.5 (a planing or semi-planing regime) is flagged,
// although the sources state no Froude number range (docs/forward-speed.md).
enum class RangedQuantity { BOverD, Cb, Cm, OGOverD, OmegaHat, LBKOverLpp, BBKOverB, Froude };

struct ValidityRange {
    RangedQuantity quantity;
    std::string_view name;
    double lower;  // both bounds inclusive; -infinity where only an upper bound applies
    double upper;
};

// In the order of RangedQuantity. Each bound is the double nearest to its decimal.
inline constexpr std::array<ValidityRange, 8> kValidityRanges{{
    {RangedQuantity::BOverD, nameOf(Input::BOverD), 2.5, 4.5},
    {RangedQuantity::Cb, nameOf(Input::Cb), 0.5, 0.85},
    {RangedQuantity::Cm, nameOf(Input::Cm), 0.9, 0.99},
    {RangedQuantity::OGOverD, nameOf(Input::OGOverD), -1.5, 0.2},
    {RangedQuantity::OmegaHat, "omegaHat", -std::numeric_limits<double>::infinity(), 1.0},
    {RangedQuantity::LBKOverLpp, nameOf(Input::BilgeKeelLength), 0.05, 0.4},
    {RangedQuantity::BBKOverB, nameOf(Input::BilgeKeelBreadth), 0.01, 0.06},
    {RangedQuantity::Froude, nameOf(Input::Froude), -std::numeric_limits<double>::infinity(), 0.5},
}};

constexpr const ValidityRange& validityRange(RangedQuantity quantity) {
    return kValidityRanges[static_cast<std::size_t>(quantity)];
}

// True when the value lies in the range; NaN lies in no range.
constexpr bool isWithin(double value, const ValidityRange& range) {
    return value >= range.lower && value <= range.upper;
}

double rangedValue(const Particulars& particulars, const Derived& derived, RangedQuantity quantity);

// One bit per entry of kValidityRanges (bit i for entry i) for each value outside its
// range, NaN included. The bilge keel ratios count only for a ship with bilge keels; the
// Froude number is froudeNumber(speed, Lpp), 0 at rest.
unsigned outOfRangeMask(const Particulars& particulars, const Derived& derived);

// The first particular, in the order of the struct, that the model cannot give a meaningful
// result for, by the rules of findInvalidValue; the bilge keel ratios only for a ship with
// bilge keels; the speed last.
std::optional<NonPhysicalValue> findNonPhysical(const Particulars& particulars);

}  // namespace rolldamp
