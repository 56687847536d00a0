#pragma once

// rolldamp/decay.h: the roll damping measured by roll decay tests. A decay test heels the
// ship or model in calm water, releases it and records the decaying roll (ITTC Recommended
// Procedure 7.5-02-07-04.5, Rev. 01 2021, section 3.1; IMO MSC.1/Circ.1200, section 4.6).
// analyzeRollDecay takes the records of one condition and fits the decay equation
//
//     phi'' + 2 alpha phi' + beta phi' |phi'| + omega_n^2 (phi - phi_0) = 0
//
// twice: first through the extinction curve of the extremes (the decrement between
// successive extremes, a phi_m + b phi_m^2), then to the records themselves by nonlinear
// least squares, starting from the first. The coefficients carry the names and meanings of
// rolldamp/fit.h, so that a measured condition and the method's prediction read alike; with
// the ship's particulars the result adds the dimensional coefficients and the method's
// prediction at the measured natural period.
//
// Units: the records and every name ending in Deg are in degrees, as decay files are; the
// analysis works in radians, and alpha, beta, the extinction coefficients and the
// dimensional coefficients are per radian, as in rolldamp/fit.h. Time in seconds.
//
// Plain structs in and out; no I/O, no exceptions, no state. Data the analysis cannot use
// give a refusal (a code and one sentence) and no figures; doubtful data give warnings
// beside the figures.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/damping.h"
#include "rolldamp/fit.h"

namespace rolldamp {

// One decay test: the roll sampled at increasing times. The samples need not be evenly
// spaced; a record may begin before the release and end at rest.
struct DecayRecord {
    std::vector<double> time;     // [s]
    std::vector<double> rollDeg;  // [deg], one value per time
};

struct DecaySettings {
    // Extremes smaller than this, about the offset, are left out [deg]: near rest the
    // noise and the offset's error are as large as the decrement.
    double minAmplitudeDeg = 0.5;
    // The first half cycles after the release of each record are left out (start-up).
    int skipHalfCycles = 0;
    // The amplitudes of the comparison with the method [deg]; empty: kComparisonCount
    // amplitudes evenly over the measured range within the method's experience
    // (kDecayMethodSmallestAmplitudeDeg to kDecayMethodLargestAmplitudeDeg).
    std::vector<double> comparisonAmplitudesDeg;
};

// The settings as the front ends name them: rolldamp-decay's option --<name>, Python's
// keyword. A front end reads a setting as a double (the half cycles too, so that a fraction
// or a count beyond an int is refused by the rule rather than by a conversion) and checks
// it with findInvalidDecaySetting before it fills DecaySettings.
enum class DecaySetting : unsigned char { MinAmplitude, Skip };

struct DecaySettingName {
    DecaySetting setting;
    std::string_view name;     // the option --<name>
    std::string_view keyword;  // the Python keyword
};

inline constexpr std::array<DecaySettingName, 2> kDecaySettings{{
    {DecaySetting::MinAmplitude, "min-amplitude", "min_amplitude"},
    {DecaySetting::Skip, "skip", "skip"},
}};

constexpr const DecaySettingName& decaySettingName(DecaySetting setting) {
    return kDecaySettings[static_cast<std::size_t>(setting)];
}

// The most half cycles a record may skip: far beyond any decay test, and well within an int.
inline constexpr int kDecayMostSkippedHalfCycles = 1'000'000;

// A setting's value that breaks its rule, and why.
struct InvalidDecaySetting {
    DecaySetting setting;
    std::string_view name;    // decaySettingName(setting).name
    std::string_view reason;  // completes "<name> ...", e.g. "must be greater than 0 and below 180 deg"
};

// The rule of each setting: the minimum amplitude greater than 0 and below 180 deg (NaN
// fails it); the half cycles to skip a whole number from 0 to kDecayMostSkippedHalfCycles.
std::optional<InvalidDecaySetting> findInvalidDecaySetting(DecaySetting setting, double value);

// The ship of the test, for the dimensional coefficients and the method's prediction.
// phiDeg and Tw of the particulars are not read.
struct DecayShip {
    Particulars particulars;
    double metacentricHeight = 0.0;          // GM [m]
    double waterDensity = kSeaWaterDensity;  // rho [kg/m^3]
};

// The first particular, GM or density of the ship that the analysis cannot use, by the
// rules of rolldamp-fit (findInvalidFitInput; the natural period is the measured one).
std::optional<NonPhysicalValue> findInvalidDecayShip(const DecayShip& ship);

struct DecayInput {
    std::vector<DecayRecord> records;  // one condition: the records are fitted together
    DecaySettings settings;
    std::optional<DecayShip> ship;
};

// A refusal or a warning.
struct DecayMessage {
    std::string code;     // one of the kDecay...Code names below, or a range's name
    std::string message;  // one sentence for a person, naming the record (from 1) and value
    // The record the message is about, an index into DecayInput::records; its message then
    // opens with decayRecordName(*record), which a front end may replace by the record's
    // own name (its file). Unset for a message about the condition as a whole.
    std::optional<std::size_t> record;
};

// How the analysis's messages name a record: "record 2" for index 1.
std::string decayRecordName(std::size_t record);

// Refusals.
inline constexpr std::string_view kDecayNoRecordCode = "no-record";
inline constexpr std::string_view kDecayLengthMismatchCode = "length-mismatch";
inline constexpr std::string_view kDecayNonFiniteCode = "non-finite";
inline constexpr std::string_view kDecayTimeNotIncreasingCode = "time-not-increasing";
inline constexpr std::string_view kDecayRollRangeCode = "roll-range";  // beyond 180 degrees
inline constexpr std::string_view kDecayCoarseSamplingCode = "coarse-sampling";
inline constexpr std::string_view kDecayTooFewExtremesCode = "too-few-extremes";
inline constexpr std::string_view kDecayNegativeDampingCode = "negative-damping";
inline constexpr std::string_view kDecaySettingCode = "setting";
inline constexpr std::string_view kDecayShipCode = "ship";  // a particular without meaning
// Warnings. Those of the method's prediction are rolldamp-fit's codes (a range's name of
// kValidityRanges, "fit-residual", ...) after this prefix.
inline constexpr std::string_view kDecayPredictionCodePrefix = "prediction-";
inline constexpr std::string_view kDecayClippedCode = "clipped";
inline constexpr std::string_view kDecayFitResidualCode = "fit-residual";
inline constexpr std::string_view kDecayAmplitudeRangeCode = "amplitude-range";
inline constexpr std::string_view kDecayFitNotConvergedCode = "fit-not-converged";
inline constexpr std::string_view kDecayGlitchCode = "glitch";  // samples left out
// The fitted alpha or beta below 0 (rolldamp-fit's code for a negative B1 or B2): the roll
// still decays over the record, but a solver given these would see it grow somewhere.
inline constexpr std::string_view kDecayNegativeFitCode = kDecayNegativeDampingCode;

// Below this R^2 of the equation's fit to the records the result carries a warning.
inline constexpr double kDecayRSquaredWarningLimit = 0.98;
// The roll amplitudes the method's comparison is meaningful over [deg]: rolldamp-fit's
// default fit range. Larger measured amplitudes carry a warning (the linear restoring of
// the equation does not hold there either).
inline constexpr double kDecayMethodSmallestAmplitudeDeg = 2.0;
inline constexpr double kDecayMethodLargestAmplitudeDeg = 30.0;
// Each half cycle must span at least this many sample intervals: a coarser record (or
// one of spikes) cannot place its extremes.
inline constexpr int kDecayMinSamplesPerHalfCycle = 4;
// The extinction fit needs at least this many pairs of successive extremes, over all records.
inline constexpr std::size_t kDecayMinPairs = 3;
inline constexpr std::size_t kComparisonCount = 6;

// An extreme of a record: the largest deviation from the offset between two crossings of
// it, refined between the samples.
struct DecayExtreme {
    double time = 0.0;     // [s]
    double rollDeg = 0.0;  // about the offset, signed [deg]
    std::size_t sample = 0;  // the sample nearest to it
    bool used = false;     // false: below the minimum amplitude, skipped, or flat (clipped)
    bool flat = false;     // the record stays at this value for a while: clipped
};

// A pair of successive used extremes: a point of the extinction curve.
struct ExtinctionPoint {
    std::size_t record = 0;          // index into DecayInput::records
    double meanAmplitudeDeg = 0.0;   // phi_m = (|phi_k| + |phi_k+1|) / 2 [deg]
    double decrementDeg = 0.0;       // |phi_k| - |phi_k+1| [deg]
};

// The coefficients of the decay equation, named and meant as in rolldamp/fit.h.
struct DecayCoefficients {
    double alpha = 0.0;             // [1/s]
    double beta = 0.0;              // [1/rad]
    double naturalFrequency = 0.0;  // omega_n [rad/s]
    double naturalPeriod = 0.0;     // Tn = 2 pi / omega_n [s]
    double extinctionA = 0.0;       // pi alpha / omega_n [1]
    double extinctionB = 0.0;       // 4 beta / 3 [1/rad]
};

// Samples first to last, both included (indices into the record).
struct DecaySampleSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

struct DecayRecordAnalysis {
    // The offset (static heel) and drift the extremes lie about: offsetDeg at time 0.
    double offsetDeg = 0.0;
    double driftDegPerSecond = 0.0;
    // The standard deviation of the samples about the roll's local curve (a quartic through
    // the three samples each side), robust to glitches: 0 for a noise-free record.
    double noiseDeg = 0.0;
    // Glitches: runs of samples that jump off the roll's curve and back (a spike, a
    // dropout), left out of the extremes' search and of the fit, in time order.
    std::vector<DecaySampleSpan> glitches;
    // False when fewer than two of its extremes are used: the record has no part in the
    // equation's fit and the fit's figures below are 0.
    bool fitted = false;
    std::vector<DecayExtreme> extremes;  // every extreme found, in time order
    // The equation's fit covers the samples first to last, both included, from the first
    // used extreme to the last; at time[fitFirst] the roll and rate start from these.
    std::size_t fitFirst = 0;
    std::size_t fitLast = 0;
    double initialRollDeg = 0.0;            // about the fitted offset [deg]
    double initialRateDegPerSecond = 0.0;   // [deg/s]
    double fitOffsetDeg = 0.0;              // phi_0 at time[fitFirst] [deg]
    double fitOffsetTime = 0.0;             // time[fitFirst] [s]
    double fitDriftDegPerSecond = 0.0;      // phi_0's drift [deg/s]
    double rSquared = 0.0;                  // of this record's samples in the fit
    double rmsResidualDeg = 0.0;
};

// The dimensional damping at one amplitude, measured and predicted by the method at the
// measured natural period.
struct DecayComparisonRow {
    double rollDeg = 0.0;           // amplitude phi_a [deg]
    double B44 = 0.0;               // measured B1 + (8 / (3 pi)) omega_n phi_a B2 [N m s/rad]
    double B44HAT = 0.0;            // its non-dimensional form, as the method's
    double zeta = 0.0;              // B44 / (2 (I44 + A44) omega_n)
    double predictedB44 = 0.0;      // the method's equivalent linear damping [N m s/rad]
    double predictedB44HAT = 0.0;
    double ratio = 0.0;             // B44 / predictedB44
};

struct DecayDimensional {
    double displacementVolume = 0.0;  // Cb Lpp B d [m^3]
    double restoring = 0.0;           // C44 = rho g volume GM [N m/rad]
    double rollInertia = 0.0;         // I44 + A44 = C44 / omega_n^2 [kg m^2]
    double criticalDamping = 0.0;     // 2 (I44 + A44) omega_n [N m s/rad]
    double linearDamping = 0.0;       // B1 = 2 alpha (I44 + A44) [N m s/rad]
    double quadraticDamping = 0.0;    // B2 = beta (I44 + A44) [N m s^2/rad^2]
    std::vector<DecayComparisonRow> comparison;
    // rolldamp-fit's result for the ship at the measured natural period, its fit over the
    // measured amplitudes within the method's experience (to a tenth of a degree) and its
    // table at the comparison's amplitudes.
    FitResult prediction;
};

struct DecayResult {
    // Set: no figures. records keep the extremes found before the refusal, when it came
    // after the search for them (too few extremes, negative damping, coarse sampling), for
    // a plot of what was picked.
    std::optional<DecayMessage> refusal;
    std::vector<DecayMessage> warnings;
    std::vector<DecayRecordAnalysis> records;  // one per input record
    std::vector<ExtinctionPoint> extinction;   // every pair, pooled over the records
    double dampedPeriod = 0.0;                 // Td from the extremes' times, pooled [s]
    double smallestAmplitudeDeg = 0.0;         // the used extremes' range [deg]
    double largestAmplitudeDeg = 0.0;
    DecayCoefficients extinctionFit;  // through the extinction curve (the fit's start)
    DecayCoefficients fit;            // of the equation to the records: the answer
    double rSquared = 0.0;            // of the fit over all fitted samples
    double rmsResidualDeg = 0.0;
    int iterations = 0;               // of the nonlinear least squares
    // The integrations the analysis made, counted as whole passes over the fitted samples
    // (a pass with the derivatives counts once): what it cost beside the fitted curve.
    int integrations = 0;
    std::optional<DecayDimensional> dimensional;  // with the ship
};

DecayResult analyzeRollDecay(const DecayInput& input);

// The offset a record's roll decays about as the front ends report it, and the time it
// holds at: the equation's fitted offset at its first fitted sample, or for a record
// without a part in the fit the extremes' offset line at time 0; the drift is its slope.
inline double recordOffsetDeg(const DecayRecordAnalysis& r) { return r.fitted ? r.fitOffsetDeg : r.offsetDeg; }
inline double recordOffsetTime(const DecayRecordAnalysis& r) { return r.fitted ? r.fitOffsetTime : 0.0; }
inline double recordDriftDegPerSecond(const DecayRecordAnalysis& r) {
    return r.fitted ? r.fitDriftDegPerSecond : r.driftDegPerSecond;
}
inline double recordNoiseDeg(const DecayRecordAnalysis& r) { return r.noiseDeg; }

// The figures of each record the front ends write, one value per record, by name (the
// JSON's keys), unit and meaning.
struct DecayRecordQuantity {
    std::string_view name;
    double (*value)(const DecayRecordAnalysis&);
    std::string_view unit;
    std::string_view meaning;
};

inline constexpr std::array<DecayRecordQuantity, 4> kDecayRecordQuantities{{
    {"offset_deg", &recordOffsetDeg, "deg", "the offset (static heel) the roll decays about, at offset_time_s"},
    {"offset_time_s", &recordOffsetTime, "s", "the time the offset holds at: the first fitted sample's"},
    {"drift_deg_s", &recordDriftDegPerSecond, "deg/s", "the offset's drift"},
    {"noise_deg", &recordNoiseDeg, "deg", "the samples' standard deviation about the roll's local curve"},
}};

// The fitted equation integrated over one record's fitted samples: the roll [deg] at
// time[fitFirst .. fitLast], offset and drift included, to draw over the record. Empty for
// a refused result or a record out of range.
std::vector<double> fittedRollDeg(const DecayResult& result, const DecayRecord& record,
                                  std::size_t recordIndex);

// The equivalent linear damping of the equation at amplitude phi_a [rad], per unit
// inertia: 2 alpha + (8 / (3 pi)) omega_n phi_a beta [1/s] (ITTC 7.5-02-07-04.5, eq. 15).
double equivalentLinearDampingRate(const DecayCoefficients& coefficients, double amplitudeRad);

// The names, units and meanings of the result's numbers, as the front ends write them;
// the names of rolldamp-fit where the quantity is the same.
struct DecayQuantity {
    std::string_view name;
    double DecayCoefficients::*field;
    std::string_view unit;
    std::string_view meaning;
};

inline constexpr std::array<DecayQuantity, 6> kDecayQuantities{{
    {"alpha", &DecayCoefficients::alpha, "1/s", "linear decay coefficient, B1 / (2 (I44 + A44))"},
    {"beta", &DecayCoefficients::beta, "1/rad", "quadratic decay coefficient, B2 / (I44 + A44)"},
    {"natural_frequency", &DecayCoefficients::naturalFrequency, "rad/s", "omega_n"},
    {"natural_period", &DecayCoefficients::naturalPeriod, "s", "natural roll period Tn"},
    {"extinction_a", &DecayCoefficients::extinctionA, "1", "a of the decrement a phi_m + b phi_m^2"},
    {"extinction_b", &DecayCoefficients::extinctionB, "1/rad",
     "b of the decrement a phi_m + b phi_m^2"},
}};

// ---------------------------------------------------------------------------------------
// The decay result as every front end writes it: rolldamp-decay's JSON, Python's dict (the
// same but files) and the page's figures. Each key is named here once, in the order of the
// JSON, with what it holds; a front end walks these tables and spells no key of its own.

enum class DecayResultShape : unsigned char {
    Files,         // the names of the record files: a tool's, left out where there are none
    Coefficients,  // the fit's kDecayQuantities, each a key of its own
    Number,        // one number, or null (None, NaN on the page) where number gives none
    PerRecord,     // kDecayRecordQuantities, each a key of its own: a list, one per record
    Range,         // [smallestAmplitudeDeg, largestAmplitudeDeg]
    Extinction,    // the extinction fit's kDecayQuantities, then kDecayPointsKey:
                   // a list of kDecayPointKeys objects
    Extremes,      // per record, a list of kDecayExtremeKeys objects
    Comparison,    // a list of kDecayComparisonColumns objects; null without the ship
    Prediction,    // kDecayPredictionQuantities, then kDecayPredictionRangeKey; null
                   // without the ship
    Warnings,      // a list of kMessageKeys objects
    Units,         // kDecayUnits
};

struct DecayResultKey {
    std::string_view name;
    DecayResultShape shape;
    std::string_view meaning;
    // Shape Number: the value; nothing for a quantity of the ship when there is none.
    std::optional<double> (*number)(const DecayResult&) = nullptr;
};

// The values of shape Number: one of the result's, or of the ship's (none without it).
template <double DecayResult::*field>
std::optional<double> resultNumber(const DecayResult& result) {
    return result.*field;
}
template <double DecayDimensional::*field>
std::optional<double> shipNumber(const DecayResult& result) {
    if (result.dimensional) return *result.dimensional.*field;
    return std::nullopt;
}

inline constexpr std::array<DecayResultKey, 18> kDecayResultKeys{{
    {"files", DecayResultShape::Files, "the record files, as the tool names them"},
    {"", DecayResultShape::Coefficients, "the decay equation fitted to the records"},
    {"damped_period", DecayResultShape::Number, "damped period Td, from the extremes' times",
     &resultNumber<&DecayResult::dampedPeriod>},
    {"", DecayResultShape::PerRecord, "the figures of each record"},
    {"r_squared", DecayResultShape::Number, "R^2 of the equation's fit to the records",
     &resultNumber<&DecayResult::rSquared>},
    {"rms_residual_deg", DecayResultShape::Number, "rms residual of the fit",
     &resultNumber<&DecayResult::rmsResidualDeg>},
    {"amplitude_range_deg", DecayResultShape::Range, "the amplitudes of the extremes used"},
    {"extinction", DecayResultShape::Extinction,
     "the equation through the extinction curve alone, and its points"},
    {"extremes", DecayResultShape::Extremes, "every extreme of each record"},
    {"restoring", DecayResultShape::Number, "C44 = rho g volume GM",
     &shipNumber<&DecayDimensional::restoring>},
    {"roll_inertia", DecayResultShape::Number, "I44 + A44 = C44 / omega_n^2",
     &shipNumber<&DecayDimensional::rollInertia>},
    {"critical_damping", DecayResultShape::Number, "2 (I44 + A44) omega_n",
     &shipNumber<&DecayDimensional::criticalDamping>},
    {"linear_damping", DecayResultShape::Number, "B1, measured",
     &shipNumber<&DecayDimensional::linearDamping>},
    {"quadratic_damping", DecayResultShape::Number, "B2, measured",
     &shipNumber<&DecayDimensional::quadraticDamping>},
    {"comparison", DecayResultShape::Comparison,
     "the damping measured and predicted by the method at amplitudes"},
    {"prediction", DecayResultShape::Prediction,
     "the method's fit at the measured natural period"},
    {kWarningsKey, DecayResultShape::Warnings, "doubtful data and results"},
    {kUnitsKey, DecayResultShape::Units, "the unit of every number, by key"},
}};

static_assert([] {
    for (const DecayResultKey& key : kDecayResultKeys) {
        const bool expands = key.shape == DecayResultShape::Coefficients ||
                             key.shape == DecayResultShape::PerRecord;
        if (key.name.empty() != expands) return false;
        if ((key.shape == DecayResultShape::Number) != (key.number != nullptr)) return false;
    }
    return true;
}(), "a key without a name, or a number without its value");

// The keys of the objects inside the result. Each list's values are those of the struct
// named, in this order.
inline constexpr std::string_view kDecayPointsKey = "points";
// ExtinctionPoint: record (an index from 0), meanAmplitudeDeg, decrementDeg.
inline constexpr std::array<std::string_view, 3> kDecayPointKeys{"record", "mean_amplitude_deg",
                                                                 "decrement_deg"};
// DecayExtreme: time, rollDeg (about the offset), used.
inline constexpr std::array<std::string_view, 3> kDecayExtremeKeys{"time", "roll_deg", "used"};
// DecayMessage: code, message.
inline constexpr std::array<std::string_view, 2> kDecayMessageKeys = kMessageKeys;

struct DecayComparisonColumn {
    std::string_view name;
    double DecayComparisonRow::*field;
};

inline constexpr std::array<DecayComparisonColumn, 7> kDecayComparisonColumns{{
    {"roll_deg", &DecayComparisonRow::rollDeg},
    {"B44", &DecayComparisonRow::B44},
    {"B44HAT", &DecayComparisonRow::B44HAT},
    {"zeta", &DecayComparisonRow::zeta},
    {"predicted_B44", &DecayComparisonRow::predictedB44},
    {"predicted_B44HAT", &DecayComparisonRow::predictedB44HAT},
    {"ratio", &DecayComparisonRow::ratio},
}};

// The method's prediction (DecayDimensional::prediction), by the names of kFitQuantities,
// then its fit range [fitFromDeg, fitToDeg].
struct DecayPredictionQuantity {
    std::string_view name;
    double FitResult::*field;
};

inline constexpr std::array<DecayPredictionQuantity, 6> kDecayPredictionQuantities{{
    {"linear_damping", &FitResult::linearDamping},
    {"quadratic_damping", &FitResult::quadraticDamping},
    {"alpha", &FitResult::alpha},
    {"beta", &FitResult::beta},
    {"extinction_a", &FitResult::extinctionA},
    {"extinction_b", &FitResult::extinctionB},
}};
inline constexpr std::string_view kDecayPredictionRangeKey = kFitRangeKey;

// The unit of each number of the result by its key, in the order of the JSON's units
// object ("1" for a pure number): kDecayQuantities', damped_period's,
// kDecayRecordQuantities', then these; the nested objects' numbers share the keys.
struct DecayUnit {
    std::string_view name;
    std::string_view unit;
};

inline constexpr DecayUnit kDampedPeriodUnit{"damped_period", "s"};
inline constexpr std::array<DecayUnit, 15> kDecayFurtherUnits{{
    {"amplitude_range_deg", "deg"},
    {"rms_residual_deg", "deg"},
    {"r_squared", "1"},
    {"restoring", "N m/rad"},
    {"roll_inertia", "kg m^2"},
    {"critical_damping", "N m s/rad"},
    {"linear_damping", "N m s/rad"},
    {"quadratic_damping", "N m s^2/rad^2"},
    {"roll_deg", "deg"},
    {"predicted_B44", "N m s/rad"},
    {"B44", "N m s/rad"},
    {"ratio", "1"},
    {"zeta", "1"},
    {"predicted_B44HAT", "1"},
    {"B44HAT", "1"},
}};

inline constexpr auto kDecayUnits = [] {
    std::array<DecayUnit, kDecayQuantities.size() + 1 + kDecayRecordQuantities.size() +
                              kDecayFurtherUnits.size()>
        units{};
    std::size_t n = 0;
    for (const DecayQuantity& quantity : kDecayQuantities) units[n++] = {quantity.name, quantity.unit};
    units[n++] = kDampedPeriodUnit;
    for (const DecayRecordQuantity& quantity : kDecayRecordQuantities)
        units[n++] = {quantity.name, quantity.unit};
    for (const DecayUnit& unit : kDecayFurtherUnits) units[n++] = unit;
    return units;
}();

// Every unit is that of a number the result writes under its key, top-level or in the
// comparison's rows.
constexpr bool isDecayNumberKey(std::string_view name) {
    for (const DecayResultKey& key : kDecayResultKeys)
        if (key.name == name &&
            (key.shape == DecayResultShape::Number || key.shape == DecayResultShape::Range))
            return true;
    for (const DecayComparisonColumn& column : kDecayComparisonColumns)
        if (column.name == name) return true;
    return false;
}
static_assert([] {
    for (const DecayUnit& unit : kDecayFurtherUnits)
        if (!isDecayNumberKey(unit.name)) return false;
    return isDecayNumberKey(kDampedPeriodUnit.name);
}(), "a unit for a key the result does not write");

}  // namespace rolldamp
