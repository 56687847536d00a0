#pragma once

// rolldamp/fit.h: the roll damping of rolldamp/damping.h as seakeeping and time-domain tools
// take it. The method gives an equivalent linear damping B44 for one roll amplitude; a
// solver wants a linear and a quadratic coefficient in SI, or a fraction of critical
// damping, or the coefficients of a roll decay test. fitRollDamping evaluates the method at
// the natural roll period over a range of amplitudes and fits
//
//     B_eq(phi_a) = B1 + (8 / (3 pi)) omega_n phi_a B2
//
// (the equivalent linear damping of a moment B1 p + B2 p |p| for the roll rate p), then
// derives the decay coefficients from it. At forward speed (the particulars' speed) the hull
// lift, linear in the roll rate and independent of the amplitude, lies wholly in B1.
// Everything is about the longitudinal axis through the centre of gravity, in SI, angles in
// radians unless a name ends in Deg.
//
// Plain structs in and out; no I/O, no exceptions, no state. The restoring moment is
// rho g volume GM with the method's g (kGravity); the roll inertia, with added inertia,
// follows from the natural period as C44 / omega_n^2, since the method does not give it.
// One omega for the one period throughout: omega_n is the method's 2 pi / Tn (kTwoPi, a
// float), at which the damping is evaluated, and the inertia, the critical damping, zeta and
// the basis of B2 take it too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"

namespace rolldamp {

// The natural roll period of the IMO weather criterion (2008 IS Code, part A, 2.3.4):
// Tn = 2 C B / sqrt(GM), C = 0.373 + 0.023 (B/d) - 0.043 (L/100), with Lpp for the Code's
// waterline length L. Lengths in metres, Tn in seconds.
double imoRollPeriodCoefficient(double Lpp, double BOverD);
double imoNaturalRollPeriod(double Lpp, double breadth, double BOverD, double metacentricHeight);

// The fraction of critical damping zeta = B44 / (2 (I44 + A44) omega) of a ship whose natural
// roll frequency is the method's omega of derived, with I44 + A44 = C44 / omega^2 and
// C44 = rho g volume GM: B44HAT omegaHat B / GM, whatever rho. One function for every table
// and column of zeta, so that they agree to the bit at the same period.
double criticalDampingRatio(double B44HAT, const Derived& derived, double metacentricHeight);

// The fit minimises the sum of the squared relative differences between the fit and the
// method at this many amplitudes, evenly spaced over the fit range, both ends included
// (every half degree over the default 2 to 30 degrees).
inline constexpr int kFitSampleCount = 57;
// The most amplitudes a result's table may have: more is no longer a table a person reads,
// and every row is an evaluation of the method and a row of output.
inline constexpr std::size_t kMaxTableAmplitudes = 1000;
// Above this largest relative difference between the fit and the method, B1 and B2 describe
// the damping only roughly and the result carries a warning.
inline constexpr double kFitResidualWarningLimit = 0.05;
// The narrowest fit range, as (TO - FROM) / TO. Over a narrow range B1 and B2 rest on the
// small change of the damping across it: the condition number of the fit's basis (1, phi_a)
// at its amplitudes, columns scaled to unit length, is about 3.4 (TO + FROM) / (TO - FROM),
// and an error in the damping of a part in 10^k moves B1 and B2 by up to about that many
// parts in 10^k of the damping. The method's damping is reproducible to kGuaranteedDigits
// (13) and known to kMethodDigits (7) digits; for B2 to keep the 7 from the 13 the condition
// number must stay below 10^6, that is (TO - FROM) / TO above 6.8e-6: 1e-5 (condition
// number 6.8e5). Below, the fit answers with rounding noise: over 2 to 2.00000000000001 deg
// it gave half the B2 of 2 to 2.1 deg, with a residual of 6e-16.
inline constexpr double kFitRangeMinimumRelativeWidth = 1e-5;

struct FitInput {
    Particulars particulars;                 // phiDeg and Tw are not read: the fit sets them
    double metacentricHeight = 0.0;          // GM [m]
    bool hasNaturalPeriod = false;           // false: Tn from imoNaturalRollPeriod
    double naturalPeriod = 0.0;              // Tn [s]; read only when hasNaturalPeriod
    double waterDensity = kSeaWaterDensity;  // rho [kg/m^3]
    double fitFromDeg = 2.0;                 // the amplitude range of the fit [deg]
    double fitToDeg = 30.0;
    std::vector<double> tableAmplitudesDeg{5.0, 10.0, 15.0, 20.0, 25.0, 30.0};  // [deg]
};

// The method and the fit at one amplitude of the table.
struct FitTableRow {
    double rollDeg = 0.0;  // roll amplitude phi_a [deg]
    double B44HAT = 0.0;   // the method's non-dimensional damping at phi_a and Tn
    double B44 = 0.0;      // its equivalent linear damping B_eq [N m s/rad]
    double B44Fit = 0.0;   // B1 + (8 / (3 pi)) omega_n phi_a B2 [N m s/rad]
    double zeta = 0.0;     // B_eq / (2 (I44 + A44) omega_n): criticalDampingRatio
    double N = 0.0;        // IMO extinction coefficient a / phi_deg + b pi / 180 [1/deg]
};

struct FitWarning {
    std::string code;     // a range's name (kValidityRanges), or "non-finite",
                          // "fit-residual", "negative-component", "negative-damping"
    std::string message;  // one sentence for a person
};

struct FitResult {
    double naturalPeriod = 0.0;           // Tn [s]
    bool naturalPeriodEstimated = false;  // true: Tn is the IMO estimate
    double imoPeriodCoefficient = 0.0;    // C of the estimate; NaN when Tn was given
    double naturalFrequency = 0.0;        // omega_n = kTwoPi / Tn, the method's omega [rad/s]
    double omegaHat = 0.0;                // the method's omegaHat at Tn
    double breadth = 0.0;                 // B [m]
    double draft = 0.0;                   // d [m]
    double displacementVolume = 0.0;      // Cb Lpp B d [m^3]
    double restoring = 0.0;               // C44 = rho g volume GM [N m/rad]
    double rollInertia = 0.0;             // I44 + A44 = C44 / omega_n^2 [kg m^2]
    double criticalDamping = 0.0;         // 2 (I44 + A44) omega_n [N m s/rad]
    double linearDamping = 0.0;           // B1 [N m s/rad]
    double quadraticDamping = 0.0;        // B2 [N m s^2/rad^2]
    double liftDamping = 0.0;             // the hull lift's part of B1 [N m s/rad]; 0 at rest
    double fitFromDeg = 0.0;              // the fit range [deg]
    double fitToDeg = 0.0;
    // The largest |fit - B_eq| / B_eq over the fit's amplitudes and the table's amplitudes
    // that lie in the fit range.
    double fitMaxRelativeResidual = 0.0;
    // The decay equation phi'' + 2 alpha phi' + beta phi' |phi'| + omega_n^2 phi = 0.
    double alpha = 0.0;  // B1 / (2 (I44 + A44)) [1/s]
    double beta = 0.0;   // B2 / (I44 + A44) [1/rad]
    // The decrement per half cycle, between successive extremes on opposite sides,
    // a phi_m + b phi_m^2 for the mean amplitude phi_m [rad] of the two extremes.
    double extinctionA = 0.0;             // pi alpha / omega_n [1]
    double extinctionB = 0.0;             // 4 beta / 3 [1/rad]
    std::vector<FitTableRow> amplitudes;  // one row per table amplitude, in the given order
    std::vector<FitWarning> warnings;
};

// The fit range FROM:TO [deg]: finite, 0 < FROM < TO, and TO - FROM at least
// kFitRangeMinimumRelativeWidth of TO. Named as Input::FitRange.
std::optional<NonPhysicalValue> findInvalidFitRange(double fromDeg, double toDeg);

// The table's amplitudes [deg]: at least one, at most kMaxTableAmplitudes, each finite and
// greater than 0. Named as Input::Amplitudes.
std::optional<NonPhysicalValue> findInvalidAmplitudes(const std::vector<double>& amplitudesDeg);

// The number of the table's amplitudes alone, for a front end that refuses a list (a range
// may stand for any number of values) before it makes it; findInvalidAmplitudes says the same.
std::optional<NonPhysicalValue> findInvalidAmplitudeCount(std::uint64_t count);

// The first input the fit cannot give a meaningful result for, in the order of kInputs: the
// particulars by findInvalidValue (but the roll amplitude and the wave period, which the fit
// sets), the speed among them, last; then gm, natural-period (when given, or when the IMO
// estimate is not positive), rho, the fit range and the amplitudes.
std::optional<NonPhysicalValue> findInvalidFitInput(const FitInput& input);

// Never fails and does not check its input: call findInvalidFitInput first. The warnings
// name the particulars outside the method's ranges of validity at Tn, results that are
// not finite (and the input that makes them so), a fit residual above
// kFitResidualWarningLimit, components of the method's damping that are negative
// (negativeComponents) and a negative B1 or B2. The fit is computed in units of the data,
// so that any rho, Tn and fit range for which the method's damping is finite give finite
// B1 and B2 unless B1 or B2 themselves exceed the largest double.
FitResult fitRollDamping(const FitInput& input);

// The names, units and meanings of the numbers of a result, as rolldamp-fit's JSON and
// batch CSV name them, so that every front end names a quantity the same way. The JSON lays
// them out with the rest of the result as kFitResultKeys says.
struct FitQuantity {
    std::string_view name;
    double FitResult::*field;
    std::string_view unit;  // SI; "1" for a pure number
    std::string_view meaning;
};

inline constexpr std::array<FitQuantity, 18> kFitQuantities{{
    {"natural_period", &FitResult::naturalPeriod, "s", "natural roll period Tn"},
    {"imo_period_coefficient", &FitResult::imoPeriodCoefficient, "1",
     "C of the IMO estimate of Tn (NaN when Tn is given)"},
    {"natural_frequency", &FitResult::naturalFrequency, "rad/s",
     "omega_n = 2 pi / Tn, with the method's 2 pi"},
    {"omegaHat", &FitResult::omegaHat, "1", "the method's non-dimensional frequency at Tn"},
    {"breadth", &FitResult::breadth, "m", "B"},
    {"draft", &FitResult::draft, "m", "d"},
    {"displacement_volume", &FitResult::displacementVolume, "m^3", "Cb Lpp B d"},
    {"restoring", &FitResult::restoring, "N m/rad", "C44 = rho g volume GM"},
    {"roll_inertia", &FitResult::rollInertia, "kg m^2",
     "I44 + A44 = C44 / omega_n^2, with added inertia"},
    {"critical_damping", &FitResult::criticalDamping, "N m s/rad", "2 (I44 + A44) omega_n"},
    {"linear_damping", &FitResult::linearDamping, "N m s/rad", "B1"},
    {"quadratic_damping", &FitResult::quadraticDamping, "N m s^2/rad^2", "B2"},
    {"lift_damping", &FitResult::liftDamping, "N m s/rad",
     "the hull lift's share of B1 at the ship's speed (0 at rest)"},
    {"fit_max_relative_residual", &FitResult::fitMaxRelativeResidual, "1",
     "largest |B1 + 8/(3 pi) omega_n phi_a B2 - B_eq| / B_eq over the fit range"},
    {"alpha", &FitResult::alpha, "1/s", "B1 / (2 (I44 + A44))"},
    {"beta", &FitResult::beta, "1/rad", "B2 / (I44 + A44)"},
    {"extinction_a", &FitResult::extinctionA, "1", "a of the decrement a phi_m + b phi_m^2"},
    {"extinction_b", &FitResult::extinctionB, "1/rad", "b of the decrement a phi_m + b phi_m^2"},
}};

struct FitTableColumn {
    std::string_view name;
    double FitTableRow::*field;
    std::string_view unit;
};

inline constexpr std::array<FitTableColumn, 6> kFitTableColumns{{
    {"roll_deg", &FitTableRow::rollDeg, "deg"},
    {"B44HAT", &FitTableRow::B44HAT, "1"},
    {"B44", &FitTableRow::B44, "N m s/rad"},
    {"B44_fit", &FitTableRow::B44Fit, "N m s/rad"},
    {"zeta", &FitTableRow::zeta, "1"},
    {"N", &FitTableRow::N, "1/deg"},
}};

inline constexpr std::string_view kRollDampingAxis =
    "roll about the longitudinal axis through the centre of gravity; the damping is a pure "
    "moment";

// ---------------------------------------------------------------------------------------
// The fit as every front end writes it: rolldamp-fit's JSON and Python's dict (the same
// keys in the same order). Each key is named here once, in the order of the JSON, with what
// it holds; a front end walks these tables and spells no key of its own.

// The inputs of a fit in the order the result's inputs list them, each under its name of
// kInputs: the particulars but the roll amplitude and the wave period (which the fit sets),
// gm, natural-period, rho, then the speed in both forms. Null where not given (the bilge
// keels of a ship without them, a natural period left to the IMO estimate). rolldamp-fit
// lists the speed and the Froude number only at speed; Python always the speed [m/s] (the
// one computed from froude when that was given), never the Froude number.
inline constexpr std::array<Input, 13> kFitInputs{
    Input::Lpp,  Input::LppOverB,        Input::BOverD,           Input::Cb,
    Input::Cm,   Input::OGOverD,         Input::BilgeKeelLength,  Input::BilgeKeelBreadth,
    Input::MetacentricHeight,            Input::NaturalPeriod,    Input::WaterDensity,
    Input::Speed,                        Input::Froude,
};

// The value of one of kFitInputs as the result lists it: nothing for the bilge keels of a
// ship without them, for a natural period left to the estimate, and for the Froude number,
// which FitInput does not keep (the front end has it as given or computed).
std::optional<double> fitInputValue(const FitInput& input, Input which);

enum class FitResultShape : unsigned char {
    Inputs,      // an object of kFitInputs, as above
    Quantities,  // kFitQuantities[firstQuantity, endQuantity), each a key of its own
    Estimated,   // FitResult::naturalPeriodEstimated: true or false
    Range,       // [fitFromDeg, fitToDeg]
    Table,       // one object of kFitTableColumns per row of FitResult::amplitudes
    Warnings,    // a list of kMessageKeys objects (FitWarning)
    Units,       // the unit of every number by key ("1" for a pure number), in the order
                 // the keys above hold them: the inputs', the quantities', the range's
                 // (FitResultKey::unit), the table's columns'
    Axis,        // kRollDampingAxis
};

struct FitResultKey {
    std::string_view name;  // empty for Quantities, whose keys are the quantities' names
    FitResultShape shape;
    std::string_view meaning;
    std::string_view unit = {};  // Range: the unit of its two numbers
    std::size_t firstQuantity = 0;  // Quantities: the part of kFitQuantities they write
    std::size_t endQuantity = 0;
};

// The fit range's key: the fit's, and the method's prediction's in a decay result.
inline constexpr std::string_view kFitRangeKey = "fit_range_deg";

inline constexpr std::array<FitResultKey, 9> kFitResultKeys{{
    {kInputsKey, FitResultShape::Inputs, "the inputs, named as rolldamp-fit's options"},
    {"", FitResultShape::Quantities, "the natural period Tn", {}, 0, 1},
    {"natural_period_estimated", FitResultShape::Estimated,
     "true: Tn is the IMO estimate; false: Tn was given"},
    {"", FitResultShape::Quantities, "the fit's numbers", {}, 1, kFitQuantities.size()},
    {kFitRangeKey, FitResultShape::Range, "the amplitudes of the fit, [from, to]", "deg"},
    {nameOf(Input::Amplitudes), FitResultShape::Table,
     "the method and the fit at each amplitude of the table"},
    {kWarningsKey, FitResultShape::Warnings, "results outside the method's ranges or doubtful"},
    {kUnitsKey, FitResultShape::Units, "the unit of every number, by key"},
    {"axis", FitResultShape::Axis, "the axis the damping is about"},
}};

// kFitQuantities written once each, in order, and the natural period first: the key after
// it says whether it was estimated.
static_assert([] {
    std::size_t next = 0;
    for (const FitResultKey& key : kFitResultKeys) {
        if ((key.shape == FitResultShape::Quantities) != key.name.empty()) return false;
        if ((key.shape == FitResultShape::Range) == key.unit.empty()) return false;
        if (key.shape != FitResultShape::Quantities) continue;
        if (key.firstQuantity != next || key.endQuantity <= next) return false;
        next = key.endQuantity;
    }
    return next == kFitQuantities.size() &&
           kFitQuantities[0].field == &FitResult::naturalPeriod;
}(), "a quantity left out or written twice, or a key without its name or unit");

// The additional damping blocks of an OpenFAST HydroDyn primary input file, ready to paste,
// for the roll damping B1 [N m s/rad] and B2 [N m s^2/rad^2] (fitted or measured): six lines
// AddBLin, then six lines AddBQuad, six numbers each, only roll-roll (row 4, column 4)
// non-zero, the first line of each block followed by the parameter's name and units. Numbers
// right-aligned in fields of 14 characters, in their shortest round-trip form (wider numbers
// are written in full). Twelve lines, each ending in a line feed.
std::string hydroDynDampingBlocks(double linearDamping, double quadraticDamping);

// The 6 x 6 additional linear damping matrix, six lines of six numbers laid out as above
// with no names, B1 [N m s/rad] at row 4, column 4: the plain layout BEM tools read.
std::string linearDampingMatrix(double linearDamping);

// Why B1 and B2 cannot go into a solver's input file (hydroDynDampingBlocks,
// linearDampingMatrix), one sentence for a person naming the cause; nothing when they can:
// B1 or B2 not finite, or a result behind them not finite (nonFiniteWarning: the message of
// the warning that says which, quoted as the cause), or a negative B1 or B2. A solver takes
// a NaN, an infinity or a damping that feeds the roll energy without complaint and
// simulates nonsense, so every front end offers no such file where this says why.
std::optional<std::string> solverFileRefusal(
    double linearDamping, double quadraticDamping,
    std::optional<std::string_view> nonFiniteWarning = std::nullopt);

// The same for a fit: its B1 and B2 and its "non-finite" warning.
std::optional<std::string> solverFileRefusal(const FitResult& result);

}  // namespace rolldamp
