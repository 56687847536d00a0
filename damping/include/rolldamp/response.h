#pragma once

// rolldamp/response.h: the roll that the damping allows in beam seas, deep water, one degree
// of freedom:
//
//     (I44 + A44) phi'' + B(phi') + C44 phi = C44 r alpha(t)
//
// with alpha(t) the slope of the wave surface at the ship and r the effective wave slope
// coefficient (r = 0.73 - 0.6 OG/d, the IS Code's weather criterion, unless given). The ship
// is rolldamp-fit's: C44 = rho g volume GM, I44 + A44 = C44 / omega_n^2, omega_n the method's
// 2 pi / Tn, the same doubles as fitRollDamping gives. The damping B is either the method's
// (rolldamp/damping.h) or a linear and a quadratic coefficient, B1 phi' + B2 phi' |phi'|.
//
// - Regular waves: the steady roll amplitude by harmonic balance with the equivalent linear
//   damping Be at the amplitude solved for: the method's dimensional B44 at that amplitude
//   and the wave period (its speed terms included), or B1 + 8/(3 pi) omega phi_a B2.
// - Irregular waves: a two-parameter or JONSWAP spectrum; the roll spectrum of the
//   stochastically linearised equation, Be = B1 + sqrt(8/pi) sigma_phi' B2, iterated to a
//   fixed point in sigma_phi'; with the method's damping B1 and B2 are rolldamp-fit's at
//   the natural period. Statistics of a sea state of duration D, and of a scatter table.
// - A time-domain simulation of the nonlinear equation beside the linearisation.
//
// The theory is standard: the one-degree-of-freedom model and its linearisations as in
// J. B. Roberts and P. D. Spanos, Random Vibration and Statistical Linearization (1990) and
// ITTC Recommended Procedure 7.5-02-07-04.5 (2021); r from the IMO 2008 IS Code, Part A
// 2.3; the spectra as DNV-RP-C205 gives them.
//
// Units SI, angles in radians unless a name ends in Deg. A wave's frequency is the method's:
// omega = 2 pi / T with the method's 2 pi (kTwoPi) and the wave number omega^2 / g with its g
// (kGravity), one omega for one period throughout, as rolldamp-fit takes it; the spectra's
// own constants (4 pi^3, the relation of Tz and Tp) are exact.
//
// Plain structs in and out; no I/O, no exceptions, no state. Check inputs with the
// findInvalid... functions first; the computations then never fail, and what is doubtful
// about a figure comes as a warning beside it, never as a silent NaN.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/fit.h"

namespace rolldamp {

// ---------------------------------------------------------------------------------------
// The inputs of a response, beyond the ship's (kInputs), as every front end names them.

enum class ResponseInput : unsigned char {
    WavePeriod,
    WaveHeight,
    Steepness,
    SignificantWaveHeight,
    ZeroCrossingPeriod,
    PeakPeriod,
    Spectrum,
    Gamma,
    Duration,
    MaxFrequency,
    RollLimit,
    Height,
    LinearDamping,
    QuadraticDamping,
    WaveSlopeCoefficient,
    Seed,
    Realisations,
    Occurrences,  // a scatter table's column
};

struct ResponseInputName {
    ResponseInput input;
    std::string_view name;         // the tools' option --<name> and column <name>
    std::string_view keyword;      // the Python keyword
    std::string_view symbol;       // short symbol (UTF-8)
    std::string_view unit;         // empty for a ratio or a count
    std::string_view description;  // what the value is, with its unit, for help texts
};

// clang-format off: one input a line
inline constexpr std::array<ResponseInputName, 18> kResponseInputs{{
    {ResponseInput::WavePeriod, "wave-period", "wave_period", "T", "s", "regular wave period T [s]"},
    {ResponseInput::WaveHeight, "wave-height", "wave_height", "H", "m",
     "regular wave height H, crest to trough [m]"},
    {ResponseInput::Steepness, "steepness", "steepness", "H/\xCE\xBB", "",
     "regular wave steepness H/lambda (deep water)"},
    {ResponseInput::SignificantWaveHeight, "hs", "hs", "Hs", "m", "significant wave height Hs [m]"},
    {ResponseInput::ZeroCrossingPeriod, "tz", "tz", "Tz", "s",
     "mean zero up-crossing period of the waves Tz [s]"},
    {ResponseInput::PeakPeriod, "tp", "tp", "Tp", "s", "peak period of the wave spectrum Tp [s]"},
    {ResponseInput::Spectrum, "spectrum", "spectrum", "", "", "wave spectrum: two-parameter or jonswap"},
    {ResponseInput::Gamma, "gamma", "gamma", "\xCE\xB3", "", "JONSWAP peak enhancement factor (1 to 10)"},
    {ResponseInput::Duration, "duration", "duration", "D", "s", "duration of the sea state D [s]"},
    {ResponseInput::MaxFrequency, "max-frequency", "max_frequency", "\xCF\x89max", "rad/s",
     "upper end of the spectral integrals [rad/s]"},
    {ResponseInput::RollLimit, "roll-limit", "roll_limit", "\xCF\x86lim", "deg",
     "roll angle whose exceedance is asked for [deg]"},
    {ResponseInput::Height, "height", "height", "h", "m",
     "height above the roll axis of the point whose lateral acceleration is asked for [m]"},
    {ResponseInput::LinearDamping, "linear-damping", "linear_damping", "B1", "N m s/rad",
     "linear roll damping B1 [N m s/rad]"},
    {ResponseInput::QuadraticDamping, "quadratic-damping", "quadratic_damping", "B2",
     "N m s^2/rad^2", "quadratic roll damping B2 [N m s^2/rad^2]"},
    {ResponseInput::WaveSlopeCoefficient, "wave-slope-coefficient", "wave_slope_coefficient", "r", "",
     "effective wave slope coefficient r (default 0.73 - 0.6 OG/d)"},
    {ResponseInput::Seed, "seed", "seed", "", "", "seed of the simulation's random phases"},
    {ResponseInput::Realisations, "realisations", "realisations", "", "",
     "number of simulated realisations of the sea state"},
    {ResponseInput::Occurrences, "occurrences", "occurrences", "", "",
     "occurrences of a sea state in a scatter table"},
}};
// clang-format on

constexpr std::string_view nameOf(ResponseInput input) {
    return kResponseInputs[static_cast<std::size_t>(input)].name;
}

// An input the response cannot give a meaningful result for, and why: the name of the
// input (of kResponseInputs, or of kInputs for the ship's) and a reason that completes
// "<name> ...". row: the scatter table's row, from 1, where the value is; 0 elsewhere.
struct ResponseRefusal {
    std::string_view name;
    std::string_view reason;
    std::size_t row = 0;
};

struct ResponseWarning {
    std::string code;     // one of the kResponse...Code names, or one of rolldamp-fit's codes
    std::string message;  // one sentence for a person
};

inline constexpr std::string_view kResponseSlopeCoefficientCode = "wave-slope-coefficient";
inline constexpr std::string_view kResponseMultipleRootsCode = "multiple-roots";
inline constexpr std::string_view kResponseNoSteadyRollCode = "no-steady-roll";
inline constexpr std::string_view kResponseNotConvergedCode = "not-converged";
inline constexpr std::string_view kResponseQuadratureCode = "quadrature-tolerance";
inline constexpr std::string_view kResponseShortDurationCode = "short-duration";
inline constexpr std::string_view kResponseOneRealisationCode = "one-realisation";
inline constexpr std::string_view kResponseNonFiniteCode = "non-finite";

// ---------------------------------------------------------------------------------------
// The ship and its damping.

struct ResponseShip {
    // The particulars and condition as rolldamp-fit takes them (phiDeg and Tw not read).
    // Its fit range is that of the B1 and B2 that stand for the method's damping in
    // irregular waves.
    FitInput ship;
    bool hasWaveSlopeCoefficient = false;  // false: r = 0.73 - 0.6 OG/d
    double waveSlopeCoefficient = 0.0;
    // true: the damping is B1 p + B2 p |p| with these, and the method is not evaluated.
    bool hasDampingCoefficients = false;
    double linearDamping = 0.0;     // B1 [N m s/rad]
    double quadraticDamping = 0.0;  // B2 [N m s^2/rad^2]
};

// The equation's coefficients and what the response needs of the ship, computed once.
struct RollModel {
    double naturalPeriod = 0.0;           // Tn [s]
    bool naturalPeriodEstimated = false;  // Tn is the IMO estimate
    double naturalFrequency = 0.0;        // omega_n = kTwoPi / Tn [rad/s]
    double restoring = 0.0;               // C44 [N m/rad]
    double rollInertia = 0.0;             // I44 + A44 [kg m^2]
    double criticalDamping = 0.0;         // 2 (I44 + A44) omega_n [N m s/rad]
    double waveSlopeCoefficient = 0.0;    // r
    bool methodDamping = true;            // Be of regular waves is the method's
    // The given B1 and B2, or with the method's damping rolldamp-fit's at Tn (the same
    // doubles as fitRollDamping(ship.ship)).
    double linearDamping = 0.0;
    double quadraticDamping = 0.0;
    Particulars particulars;  // for the method's damping
    double waterDensity = kSeaWaterDensity;
    double metacentricHeight = 0.0;
    // Warnings of every result: r outside 0..1, the particulars outside the method's
    // ranges of validity (with its damping).
    std::vector<ResponseWarning> warnings;
    // rolldamp-fit's warnings of B1 and B2 (with the method's damping), for the results
    // of irregular waves, which take them.
    std::vector<ResponseWarning> fitWarnings;
};

// r = 0.73 - 0.6 OG/d (the IS Code's 0.73 + 0.6 (KG - d) / d, KG - d = -OG).
double defaultWaveSlopeCoefficient(double OGOverD);

// The ship's particulars and condition by findInvalidFitInput, then r (finite), then, when
// given, B1 and B2: finite, 0 or greater, not both 0.
std::optional<ResponseRefusal> findInvalidResponseShip(const ResponseShip& ship);

// B1 and B2 are measured together: a front end that reads them one by one (options, fields)
// names the one given without the other. hasLinear, hasQuadratic: which of them were given.
std::optional<ResponseRefusal> findUnpairedDamping(bool hasLinear, bool hasQuadratic);

// Never fails; call findInvalidResponseShip first.
RollModel prepareRollModel(const ResponseShip& ship);

// ---------------------------------------------------------------------------------------
// Regular waves.

// A deep-water wave of the method's omega: k = omega^2 / g, lambda = kTwoPi / k.
double waveFrequency(double period);  // omega = kTwoPi / T [rad/s]
double waveLength(double period);     // lambda [m]

struct RegularWaves {
    std::vector<double> periods;  // T [s], each a row
    bool bySteepness = false;     // false: every wave has the height waveHeight
    double waveHeight = 0.0;      // H [m]
    double steepness = 0.0;       // H / lambda
    bool hasHeight = false;       // the lateral acceleration at height h above the roll axis
    double height = 0.0;          // h [m]
};

// Steady rolls larger than this are not sought: the ship would have capsized long before,
// and the linear restoring means nothing there.
inline constexpr double kLargestRollAmplitudeDeg = 90.0;

struct RegularWaveRow {
    double wavePeriod = 0.0;       // T [s]
    double waveHeight = 0.0;       // H [m]
    double steepness = 0.0;        // H / lambda
    double waveSlopeDeg = 0.0;     // alpha_0 = k H / 2 [deg]
    double rollAmplitudeDeg = 0.0; // phi_a [deg]; the largest root; NaN with no-steady-roll
    // phi_a / (r alpha_0) = C44 / sqrt((C44 - (I44 + A44) omega^2)^2 + (Be omega)^2)
    double magnification = 0.0;
    double equivalentDamping = 0.0;  // Be at phi_a [N m s/rad]
    double dampingRatio = 0.0;       // Be / (2 (I44 + A44) omega_n)
    // (g + h omega^2) phi_a [m/s^2]; NaN without a height.
    double lateralAcceleration = 0.0;
    int roots = 0;                    // steady amplitudes found
    int methodEvaluations = 0;        // of the method's damping (0 with B1 and B2)
    std::vector<ResponseWarning> warnings;
};

struct RegularWaveResult {
    std::vector<RegularWaveRow> rows;  // in the order of the periods
    int methodEvaluations = 0;         // over every row
    std::vector<ResponseWarning> warnings;  // the model's
};

// The periods: at least one, each finite and above 0; the height finite and above 0, or the
// steepness finite, above 0 and below 1/7, and the height's steepness below 1/7 at every
// period (a breaking wave); the height above the roll axis finite.
std::optional<ResponseRefusal> findInvalidRegularWaves(const RegularWaves& waves);

RegularWaveRow regularWaveRow(const RollModel& model, double period, double waveHeight,
                              bool hasHeight, double height);
RegularWaveResult regularWaveResponse(const RollModel& model, const RegularWaves& waves);

// The columns of the regular waves' CSV rows and of the JSON's regular_waves objects, in
// order. warnings (field nullptr) is the row's warnings' messages; lateral_acceleration is
// empty without a height.
struct RegularWaveColumn {
    std::string_view name;
    double RegularWaveRow::*field;  // nullptr: the warnings
    std::string_view unit;
    std::string_view meaning;
};

inline constexpr std::array<RegularWaveColumn, 10> kRegularWaveColumns{{
    {"wave_period", &RegularWaveRow::wavePeriod, "s", "wave period T"},
    {"wave_height", &RegularWaveRow::waveHeight, "m", "wave height H, crest to trough"},
    {"steepness", &RegularWaveRow::steepness, "1", "H / lambda, deep water"},
    {"wave_slope_deg", &RegularWaveRow::waveSlopeDeg, "deg", "wave slope amplitude alpha_0 = pi H / lambda"},
    {"roll_amplitude_deg", &RegularWaveRow::rollAmplitudeDeg, "deg",
     "steady roll amplitude phi_a (the largest, where there are several)"},
    {"magnification", &RegularWaveRow::magnification, "1", "phi_a / (r alpha_0)"},
    {"equivalent_damping", &RegularWaveRow::equivalentDamping, "N m s/rad",
     "equivalent linear damping Be at phi_a"},
    {"damping_ratio", &RegularWaveRow::dampingRatio, "1", "Be / (2 (I44 + A44) omega_n)"},
    {"lateral_acceleration", &RegularWaveRow::lateralAcceleration, "m/s^2",
     "(g + h omega^2) phi_a at height h above the roll axis"},
    {kWarningsKey, nullptr, "", "what is doubtful about the row"},
}};

// The key of the JSON's array of regular_waves rows (kRegularWaveColumns); beside it the
// model's restoring, roll_inertia, natural_period and wave_slope_coefficient, under the
// names kSeaStateKeys gives them.
inline constexpr std::string_view kRegularWavesKey = "regular_waves";

// ---------------------------------------------------------------------------------------
// Wave spectra.

enum class SpectrumKind : unsigned char { TwoParameter, Jonswap };
inline constexpr std::array<std::string_view, 2> kSpectrumNames{"two-parameter", "jonswap"};
constexpr std::string_view nameOf(SpectrumKind kind) {
    return kSpectrumNames[static_cast<std::size_t>(kind)];
}
std::optional<SpectrumKind> spectrumNamed(std::string_view name);

inline constexpr double kDefaultGamma = 3.3;
inline constexpr double kSmallestGamma = 1.0;
inline constexpr double kLargestGamma = 10.0;
inline constexpr double kJonswapSigmaBelow = 0.07;  // for omega <= omega_p
inline constexpr double kJonswapSigmaAbove = 0.09;

struct SeaState {
    double significantWaveHeight = 0.0;  // Hs [m]
    bool byPeakPeriod = false;           // false: period is Tz
    double period = 0.0;                 // Tz or Tp [s]
    SpectrumKind spectrum = SpectrumKind::TwoParameter;
    double gamma = kDefaultGamma;        // JONSWAP only
};

// A spectrum S(omega) [m^2 s] ready to evaluate: Tz and Tp both known.
struct WaveSpectrum {
    SpectrumKind kind = SpectrumKind::TwoParameter;
    double significantWaveHeight = 0.0;  // Hs [m]
    double zeroCrossingPeriod = 0.0;     // Tz = 2 pi sqrt(m0 / m2) [s]
    double peakPeriod = 0.0;             // Tp [s]
    double peakFrequency = 0.0;          // omega_p = 2 pi / Tp [rad/s]
    double gamma = 1.0;
    double scale = 1.0;  // JONSWAP: the factor that makes 4 sqrt(m0) = Hs
};

// Tp / Tz of the two-parameter spectrum: 2 pi (5 / (64 pi^3))^(1/4), about 1.408.
double twoParameterPeakToZeroCrossing();

// JONSWAP's Tp from Tz, its Tz from Tp and its scale follow from quadratures of the
// spectrum over 0 < omega < infinity, to about 1e-13.
WaveSpectrum makeWaveSpectrum(const SeaState& seaState);
double spectralDensity(const WaveSpectrum& spectrum, double omega);  // S(omega) [m^2 s]

// m_n = integral of omega^n S(omega) over 0 < omega < infinity.
struct SpectralMoments {
    double m0 = 0.0;  // [m^2]
    double m1 = 0.0;  // [m^2/s]
    double m2 = 0.0;  // [m^2/s^2]
};
SpectralMoments spectralMoments(const WaveSpectrum& spectrum);

// ---------------------------------------------------------------------------------------
// Irregular waves.

inline constexpr double kDefaultDuration = 10800.0;  // three hours [s]
inline constexpr int kDefaultRealisations = 5;
inline constexpr int kMostRealisations = 1000;
// The quadrature's relative tolerance of every spectral integral; the stochastic
// linearisation's of sigma_phi'; its most iterations.
inline constexpr double kSpectralTolerance = 1e-9;
inline constexpr double kLinearisationTolerance = 1e-10;
inline constexpr int kMostLinearisationIterations = 100;
// omega_max = this times the larger of omega_p and omega_n, unless given.
inline constexpr double kMaxFrequencyFactor = 5.0;

struct SeaStateSettings {
    double duration = kDefaultDuration;  // D [s]
    bool hasMaxFrequency = false;
    double maxFrequency = 0.0;  // omega_max [rad/s]
    bool hasRollLimit = false;
    double rollLimitDeg = 0.0;
    bool hasHeight = false;
    double height = 0.0;  // h [m]
    bool simulate = false;
    std::uint64_t seed = 0;
    int realisations = kDefaultRealisations;
};

struct SeaStateResult {
    double significantWaveHeight = 0.0;
    double zeroCrossingPeriod = 0.0;
    double peakPeriod = 0.0;
    SpectrumKind spectrum = SpectrumKind::TwoParameter;
    double gamma = 1.0;
    double waveSlopeCoefficient = 0.0;
    double naturalPeriod = 0.0;
    double restoring = 0.0;
    double rollInertia = 0.0;
    double linearDamping = 0.0;
    double quadraticDamping = 0.0;
    double equivalentLinearDamping = 0.0;  // B1 + sqrt(8/pi) sigma_phi' B2 [N m s/rad]
    double dampingRatio = 0.0;             // its fraction of critical
    double rollStdDeg = 0.0;               // sigma_phi [deg]
    double rollRateStdDegS = 0.0;          // sigma_phi' [deg/s]
    double significantRollAmplitudeDeg = 0.0;  // 2 sigma_phi [deg]
    double rollZeroCrossingPeriod = 0.0;       // Tz_phi = 2 pi sqrt(m0_phi / m2_phi) [s]
    // sigma_phi sqrt(2 ln N), N = D / Tz_phi roll cycles [deg]; NaN (with a warning) for
    // fewer than two cycles.
    double mostProbableMaximumRollDeg = 0.0;
    double duration = 0.0;
    double maxFrequency = 0.0;  // omega_max of every integral [rad/s]
    // The largest summed error estimate of the quadratures at the fixed point, relative
    // to its integral: the tolerance reached.
    double quadratureRelativeError = 0.0;
    int iterations = 0;            // quadratures of the linearisation
    int integrandEvaluations = 0;  // over them all
    bool converged = true;         // the fixed point within kLinearisationTolerance
    // With a roll limit: 1 - exp(-N exp(-phi_lim^2 / (2 sigma_phi^2))). NaN without.
    double exceedanceProbability = 0.0;
    // With a height: sqrt(integral of (g + h omega^2)^2 S_phi) [m/s^2]. NaN without.
    double lateralAccelerationStd = 0.0;
    // With the simulation: the mean sigma_phi of the realisations and their standard
    // deviation [deg] (NaN with one realisation, with a warning). NaN without.
    double simulatedRollStdDeg = 0.0;
    double simulatedRollStdSpreadDeg = 0.0;
    std::vector<double> simulatedRollStdDegs;  // one per realisation
    std::vector<ResponseWarning> warnings;
};

// Hs and the period finite and above 0, then findInvalidSeaStateSettings.
std::optional<ResponseRefusal> findInvalidSeaState(const SeaState& seaState,
                                                   const SeaStateSettings& settings);

// What a sea state and a scatter table's rows share: gamma within 1..10 (JONSWAP); the
// duration finite and above 0; the upper frequency and the roll limit, when given, finite
// and above 0; the height finite; the realisations 1 to kMostRealisations when simulating.
std::optional<ResponseRefusal> findInvalidSeaStateSettings(SpectrumKind spectrum, double gamma,
                                                           const SeaStateSettings& settings);

// The roll spectrum r^2 |H|^2 S_alpha at omega for the equivalent damping Be [rad^2 s].
double rollSpectralDensity(const RollModel& model, const WaveSpectrum& spectrum,
                           double equivalentDamping, double omega);

SeaStateResult seaStateResponse(const RollModel& model, const SeaState& seaState,
                                const SeaStateSettings& settings);

// The keys of a sea state's JSON, in order, and what a front end writes for each: a number
// of the result (field), the spectrum's name, the count of iterations, the warnings, or
// the units (an object of every number key's unit). The optional ones only when asked.
enum class SeaStateValue : unsigned char { Number, Optional, SpectrumName, Iterations, Units, Warnings };

struct SeaStateKey {
    std::string_view name;
    SeaStateValue value;
    double SeaStateResult::*field;  // Number and Optional; nullptr otherwise
    std::string_view unit;
    std::string_view meaning;
};

// clang-format off: one key a line
inline constexpr std::array<SeaStateKey, 27> kSeaStateKeys{{
    {"significant_wave_height", SeaStateValue::Number, &SeaStateResult::significantWaveHeight, "m", "Hs"},
    {"zero_crossing_period", SeaStateValue::Number, &SeaStateResult::zeroCrossingPeriod, "s",
     "Tz = 2 pi sqrt(m0 / m2) of the wave spectrum"},
    {"peak_period", SeaStateValue::Number, &SeaStateResult::peakPeriod, "s", "Tp of the wave spectrum"},
    {"spectrum", SeaStateValue::SpectrumName, nullptr, "", "two-parameter or jonswap"},
    {"wave_slope_coefficient", SeaStateValue::Number, &SeaStateResult::waveSlopeCoefficient, "1", "r"},
    {"natural_period", SeaStateValue::Number, &SeaStateResult::naturalPeriod, "s", "Tn"},
    {"restoring", SeaStateValue::Number, &SeaStateResult::restoring, "N m/rad", "C44 = rho g volume GM"},
    {"roll_inertia", SeaStateValue::Number, &SeaStateResult::rollInertia, "kg m^2", "I44 + A44 = C44 / omega_n^2"},
    {"linear_damping", SeaStateValue::Number, &SeaStateResult::linearDamping, "N m s/rad", "B1"},
    {"quadratic_damping", SeaStateValue::Number, &SeaStateResult::quadraticDamping, "N m s^2/rad^2", "B2"},
    {"equivalent_linear_damping", SeaStateValue::Number, &SeaStateResult::equivalentLinearDamping,
     "N m s/rad", "B1 + sqrt(8/pi) sigma_phi' B2"},
    {"damping_ratio", SeaStateValue::Number, &SeaStateResult::dampingRatio, "1",
     "equivalent linear damping / (2 (I44 + A44) omega_n)"},
    {"roll_std_deg", SeaStateValue::Number, &SeaStateResult::rollStdDeg, "deg", "sigma_phi"},
    {"roll_rate_std_deg_s", SeaStateValue::Number, &SeaStateResult::rollRateStdDegS, "deg/s", "sigma_phi'"},
    {"significant_roll_amplitude_deg", SeaStateValue::Number, &SeaStateResult::significantRollAmplitudeDeg,
     "deg", "2 sigma_phi"},
    {"roll_zero_crossing_period", SeaStateValue::Number, &SeaStateResult::rollZeroCrossingPeriod, "s",
     "2 pi sqrt(m0 / m2) of the roll spectrum"},
    {"most_probable_maximum_roll_deg", SeaStateValue::Number, &SeaStateResult::mostProbableMaximumRollDeg,
     "deg", "sigma_phi sqrt(2 ln N), N = duration / roll_zero_crossing_period"},
    {"duration", SeaStateValue::Number, &SeaStateResult::duration, "s", "D"},
    {"max_frequency", SeaStateValue::Number, &SeaStateResult::maxFrequency, "rad/s",
     "upper end of every spectral integral"},
    {"quadrature_relative_error", SeaStateValue::Number, &SeaStateResult::quadratureRelativeError, "1",
     "largest error estimate of the spectral integrals, relative to the integral"},
    {"iterations", SeaStateValue::Iterations, nullptr, "1", "quadratures of the stochastic linearisation"},
    {kUnitsKey, SeaStateValue::Units, nullptr, "", "the unit of every number"},
    {kWarningsKey, SeaStateValue::Warnings, nullptr, "", "what is doubtful about the figures"},
    {"exceedance_probability", SeaStateValue::Optional, &SeaStateResult::exceedanceProbability, "1",
     "probability that the roll exceeds the limit at least once within the duration"},
    {"lateral_acceleration_std", SeaStateValue::Optional, &SeaStateResult::lateralAccelerationStd, "m/s^2",
     "standard deviation of (g + h omega^2) phi at height h"},
    {"simulated_roll_std_deg", SeaStateValue::Optional, &SeaStateResult::simulatedRollStdDeg, "deg",
     "sigma_phi of the simulation, mean over the realisations"},
    {"simulated_roll_std_spread_deg", SeaStateValue::Optional, &SeaStateResult::simulatedRollStdSpreadDeg,
     "deg", "standard deviation of the realisations' sigma_phi"},
}};
// clang-format on

// Whether a sea state computed with these settings carries the key: the optional ones only
// when asked for (the exceedance with a roll limit, the lateral acceleration with a height,
// the simulated figures with the simulation). One rule for every front end's keys.
bool seaStateKeyShown(const SeaStateKey& key, const SeaStateSettings& settings);
// Whether the key's unit is listed under "units": the numbers', not the count of iterations.
constexpr bool seaStateKeyHasUnit(const SeaStateKey& key) {
    return key.value == SeaStateValue::Number || key.value == SeaStateValue::Optional;
}

// ---------------------------------------------------------------------------------------
// A scatter table of sea states.

struct ScatterRow {
    double significantWaveHeight = 0.0;  // Hs [m]
    double zeroCrossingPeriod = 0.0;     // Tz [s]
    double occurrences = 0.0;            // any unit: only the shares count
};

struct ScatterResult {
    std::vector<SeaStateResult> states;  // one per row, in order
    double totalOccurrences = 0.0;
    // With a roll limit: the states' exceedance probabilities weighted by their shares of
    // the occurrences. NaN without.
    double exceedanceProbability = 0.0;
};

// At least one row; each row's Hs and Tz as findInvalidSeaState has them; occurrences
// finite and 0 or more, and not all 0. The refusal names the row.
std::optional<ResponseRefusal> findInvalidScatter(const std::vector<ScatterRow>& rows);

// Every row as a sea state of the spectrum (in Hs and Tz) with the settings.
ScatterResult scatterResponse(const RollModel& model, const std::vector<ScatterRow>& rows,
                              SpectrumKind spectrum, double gamma, const SeaStateSettings& settings);

// The keys of a scatter table's JSON beside each state's (kSeaStateKeys): the states, one
// object a row with its occurrences, the sum of the occurrences and, with a roll limit, the
// weighted exceedance probability (ScatterResult::exceedanceProbability) under the sea
// state's name of it.
inline constexpr std::string_view kScatterStatesKey = "states";
inline constexpr std::string_view kScatterTotalOccurrencesKey = "total_occurrences";

// sum occurrences_i p_i / sum occurrences_i, for the states' probabilities p_i.
double weightedExceedance(const std::vector<double>& probabilities,
                          const std::vector<double>& occurrences);

// ---------------------------------------------------------------------------------------
// Simulation of the nonlinear equation.

// The random numbers are the same doubles on every platform: std::mt19937_64 is specified
// bit for bit, and its 64 bits become a double in [0, 1) as (x >> 11) 2^-53 here, not by a
// std::*_distribution, whose algorithms are the standard library's own.
double unitDouble(std::mt19937_64& engine);

struct WaveSlopeHarmonic {
    double frequency = 0.0;  // omega_j [rad/s]
    double amplitude = 0.0;  // sqrt(2 S_alpha(omega_j) d_omega) [rad]
    double phase = 0.0;      // epsilon_j [rad]
};

// The wave slope as harmonics, one per bin of width maxFrequency / count over
// 0 < omega <= maxFrequency: in each bin a frequency and a phase drawn from the engine
// (in that order, bin after bin), so that the sum does not repeat within a long record.
std::vector<WaveSlopeHarmonic> synthesiseWaveSlope(const WaveSpectrum& spectrum, double maxFrequency,
                                                   int count, std::mt19937_64& engine);

// The equation in time: I phi'' + B1 phi' + B2 phi' |phi'| + C phi = C r alpha(t).
struct RollEquation {
    double inertia = 0.0;
    double linearDamping = 0.0;
    double quadraticDamping = 0.0;
    double restoring = 0.0;
    double waveSlopeCoefficient = 0.0;
};

struct RollSimulation {
    double rollStd = 0.0;  // sigma_phi of the kept samples, about 0 (the mean roll is 0) [rad]
    double step = 0.0;     // the integrator's step [s]
    std::size_t samples = 0;
    std::vector<double> roll;  // the kept samples [rad], when asked for
};

// Integrates from rest by classical Runge-Kutta of fixed step from t = 0 to
// discard + duration, and keeps the samples at every step after discard.
RollSimulation simulateRoll(const RollEquation& equation,
                            const std::vector<WaveSlopeHarmonic>& harmonics, double step,
                            double discard, double duration, bool keepRecord = false);

// The roll record [rad] of the first realisation that seaStateResponse simulated for the
// result (settings.simulate), sample after sample at simulationStep: the same doubles. Empty
// without a simulation.
std::vector<double> firstSimulatedRecord(const RollModel& model, const SeaState& seaState,
                                         const SeaStateSettings& settings, const SeaStateResult& result);

// The step and the number of harmonics a sea state's simulation takes (simulationStep,
// simulationHarmonics), and the realisations as seaStateResponse runs them.
double simulationStep(double maxFrequency, double naturalPeriod);
int simulationHarmonics(double maxFrequency, double naturalFrequency, double dampingRatio);

}  // namespace rolldamp
