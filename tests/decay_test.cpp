// The analysis of roll decay records against decays whose coefficients are known. The
// records come from Boost.Odeint's Dormand-Prince integrator with error control at 1e-12
// (not the library's fixed-step Runge-Kutta), or from the closed form of a linear decay.

#include "rolldamp/decay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/decay_records.h"

namespace {

using namespace rolldamp;

using namespace decay_records;

// The linear decay in closed form: phi = A e^(-alpha t) (cos wd t + alpha / wd sin wd t).
DecayRecord linearRecord(double alpha, double omega, const Recording& how) {
    DecayRecord record;
    record.time = sampleTimes(how);
    const double omegaD = std::sqrt(omega * omega - alpha * alpha);
    for (double t : record.time) {
        const double s = std::max(0.0, t - how.restSeconds);
        record.rollDeg.push_back(how.initialDeg * std::exp(-alpha * s) *
                                 (std::cos(omegaD * s) + alpha / omegaD * std::sin(omegaD * s)));
    }
    addDisturbances(record, how);
    return record;
}

DecayResult analyze(std::vector<DecayRecord> records, DecaySettings settings = {}) {
    DecayInput input;
    input.records = std::move(records);
    input.settings = std::move(settings);
    return analyzeRollDecay(input);
}

double relativeError(double value, double expected) { return std::fabs(value - expected) / std::fabs(expected); }

std::string describe(const DecayResult& result) {
    if (result.refusal) return "refused: " + result.refusal->code + ": " + result.refusal->message;
    std::string text = "alpha " + std::to_string(result.fit.alpha) + ", beta " + std::to_string(result.fit.beta) +
                       ", omega " + std::to_string(result.fit.naturalFrequency) + ", R^2 " +
                       std::to_string(result.rSquared);
    for (const DecayMessage& warning : result.warnings) text += "; warning " + warning.code + ": " + warning.message;
    return text;
}

// A model-scale decay: Tn about 2.1 s, a about 0.08 and b about 0.27 per radian.
constexpr Decay kModel{0.08, 0.2, 3.0};

// ---------------------------------------------------------------------------------------
// Recovery of known coefficients.

TEST(DecayRecovery, CleanRecordGivesTheCoefficientsWithinHalfAPercent) {
    const DecayResult result = analyze({integratedRecord(kModel, {})});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_LT(relativeError(result.fit.alpha, kModel.alpha), 0.005) << describe(result);
    EXPECT_LT(relativeError(result.fit.beta, kModel.beta), 0.005) << describe(result);
    EXPECT_LT(relativeError(result.fit.naturalFrequency, kModel.omega), 0.005) << describe(result);
    EXPECT_TRUE(result.warnings.empty()) << describe(result);
    EXPECT_GT(result.rSquared, 0.9999);
    // The extinction curve is the fit's start: its light-damping relations hold to a few
    // per cent at these decrements.
    EXPECT_LT(relativeError(result.extinctionFit.alpha, kModel.alpha), 0.1) << result.extinctionFit.alpha;
    EXPECT_LT(relativeError(result.extinctionFit.beta, kModel.beta), 0.1) << result.extinctionFit.beta;
    EXPECT_LT(relativeError(result.extinctionFit.naturalFrequency, kModel.omega), 0.005);
}

TEST(DecayRecovery, LinearDecayMatchesItsClosedForm) {
    // With beta = 0 the extremes are exactly half a damped period apart, and the decay
    // has a closed form: Td = 2 pi / sqrt(omega^2 - alpha^2).
    const double alpha = 0.1, omega = 2.5;
    const DecayResult result = analyze({linearRecord(alpha, omega, {})});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_LT(relativeError(result.fit.alpha, alpha), 0.005) << describe(result);
    EXPECT_LT(std::fabs(result.fit.beta), 0.002) << describe(result);
    EXPECT_LT(relativeError(result.fit.naturalFrequency, omega), 0.001) << describe(result);
    EXPECT_LT(relativeError(result.dampedPeriod, 2.0 * kPi / std::sqrt(omega * omega - alpha * alpha)), 0.001);
}

struct NoisyCase {
    double sampleHz;
};

class DecayNoisyRecord : public testing::TestWithParam<NoisyCase> {};

TEST_P(DecayNoisyRecord, RecoversTheCoefficientsDespiteNoiseOffsetAndDrift) {
    Recording how;
    how.sampleHz = GetParam().sampleHz;
    how.noiseDeg = 0.01 * how.initialDeg;
    how.offsetDeg = 0.5;
    how.driftDegPerSecond = 0.005;  // 0.3 deg over the record
    how.seed = 7;
    const DecayResult result = analyze({integratedRecord(kModel, how)});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_LT(relativeError(result.fit.alpha, kModel.alpha), 0.03) << describe(result);
    EXPECT_LT(relativeError(result.fit.beta, kModel.beta), 0.05) << describe(result);
    EXPECT_LT(relativeError(result.fit.naturalFrequency, kModel.omega), 0.005) << describe(result);
    // The offset and the drift are found, and the noise is told apart from the roll.
    ASSERT_TRUE(result.records[0].fitted);
    const double start = result.records[0].extremes.front().time;
    EXPECT_NEAR(result.records[0].fitOffsetDeg, 0.5 + 0.005 * start, 0.05);
    EXPECT_NEAR(result.records[0].noiseDeg, how.noiseDeg, 0.3 * how.noiseDeg);
    EXPECT_NEAR(result.records[0].rmsResidualDeg, how.noiseDeg, 0.1 * how.noiseDeg);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, DecayNoisyRecord, testing::Values(NoisyCase{20.0}, NoisyCase{100.0}),
                         [](const testing::TestParamInfo<NoisyCase>& rate) {
                             return std::to_string(static_cast<int>(rate.param.sampleHz)) + "Hz";
                         });

TEST(DecayRecovery, PooledRecordsGiveOneAnswerCloserThanEachAlone) {
    // Three short tests of one condition from three heels, each noisy: each alone spans a
    // narrow range of amplitudes, where the linear and the quadratic term are hard to tell
    // apart; the three together span it all. Noise makes any one trial a matter of luck,
    // so the errors are averaged over trials with different noise.
    constexpr std::array<double, 3> heels{20.0, 10.0, 5.0};
    constexpr int trials = 8;
    auto error = [](const DecayResult& r) {
        return relativeError(r.fit.alpha, kModel.alpha) + relativeError(r.fit.beta, kModel.beta);
    };
    double pooledError = 0.0;
    std::array<double, 3> aloneError{};
    for (int trial = 0; trial < trials; ++trial) {
        std::vector<DecayRecord> records;
        for (std::size_t k = 0; k < heels.size(); ++k) {
            Recording how;
            how.initialDeg = heels[k];
            how.durationSeconds = 8.0;
            how.noiseDeg = 0.2;
            how.seed = static_cast<std::uint32_t>(100 + 3 * trial + static_cast<int>(k));
            records.push_back(integratedRecord(kModel, how));
        }
        const DecayResult pooled = analyze(records);
        ASSERT_FALSE(pooled.refusal) << describe(pooled);
        ASSERT_EQ(pooled.records.size(), 3u);
        pooledError += error(pooled);
        std::size_t pairs = 0;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const DecayResult alone = analyze({records[k]});
            ASSERT_FALSE(alone.refusal) << describe(alone);
            pairs += alone.extinction.size();
            aloneError[k] += error(alone);
        }
        EXPECT_EQ(pooled.extinction.size(), pairs);  // every record's extremes in one curve
    }
    for (std::size_t k = 0; k < heels.size(); ++k)
        EXPECT_LT(pooledError, aloneError[k]) << "from " << heels[k] << " deg alone";
}

TEST(DecayRecovery, SkippedHalfCyclesAreLeftOut) {
    DecaySettings settings;
    settings.skipHalfCycles = 2;
    const DecayResult result = analyze({integratedRecord(kModel, {})}, settings);
    ASSERT_FALSE(result.refusal) << describe(result);
    const auto& extremes = result.records[0].extremes;
    ASSERT_GT(extremes.size(), 4u);
    EXPECT_FALSE(extremes[0].used);
    EXPECT_FALSE(extremes[1].used);
    EXPECT_TRUE(extremes[2].used);
    EXPECT_EQ(result.records[0].fitFirst, extremes[2].sample);
    EXPECT_LT(relativeError(result.fit.beta, kModel.beta), 0.005) << describe(result);
    // The extremes below the minimum amplitude are left out too.
    for (const DecayExtreme& e : extremes) {
        if (std::fabs(e.rollDeg) < 0.5) {
            EXPECT_FALSE(e.used) << e.time;
        }
    }
}

TEST(DecayRecovery, FittedCurveFollowsTheRecord) {
    const DecayRecord record = integratedRecord(kModel, {});
    const DecayResult result = analyze({record});
    ASSERT_FALSE(result.refusal) << describe(result);
    const std::vector<double> fitted = fittedRollDeg(result, record, 0);
    const DecayRecordAnalysis& analysis = result.records[0];
    ASSERT_EQ(fitted.size(), analysis.fitLast - analysis.fitFirst + 1);
    double largest = 0.0;
    for (std::size_t i = 0; i < fitted.size(); ++i)
        largest = std::max(largest, std::fabs(fitted[i] - record.rollDeg[analysis.fitFirst + i]));
    EXPECT_LT(largest, 0.02);
    EXPECT_TRUE(fittedRollDeg(result, record, 1).empty());
}

// ---------------------------------------------------------------------------------------
// Back to rolldamp-fit's coefficients through the ship.

bool hasWarning(const DecayResult& result, const std::string& code, const std::string& inMessage) {
    return std::any_of(result.warnings.begin(), result.warnings.end(), [&](const DecayMessage& w) {
        return w.code == code && w.message.find(inMessage) != std::string::npos;
    });
}

// The README's ship with bilge keels, GM 1.5 m.
FitInput readmeShip() {
    FitInput fitInput;
    fitInput.particulars.Lpp = 150.0;
    fitInput.particulars.LppOverB = 6.5;
    fitInput.particulars.BOverD = 3.2;
    fitInput.particulars.Cb = 0.65;
    fitInput.particulars.Cm = 0.98;
    fitInput.particulars.OGOverD = -0.2;
    fitInput.particulars.hasBilgeKeels = true;
    fitInput.particulars.lBKOverLpp = 0.25;
    fitInput.particulars.bBKOverB = 0.02;
    fitInput.metacentricHeight = 1.5;
    return fitInput;
}

// A full-scale decay of rolldamp-fit's B1, B2 and I44 + A44 for the ship, analysed with it.
DecayResult shipDecay(const FitInput& fitInput, const FitResult& fit) {
    const Decay decay{fit.linearDamping / (2.0 * fit.rollInertia), fit.quadraticDamping / fit.rollInertia,
                      fit.naturalFrequency};
    Recording how;
    how.sampleHz = 10.0;
    how.durationSeconds = 600.0;
    how.restSeconds = 2.0;
    DecayInput input;
    input.records = {integratedRecord(decay, how)};
    input.ship = DecayShip{fitInput.particulars, fitInput.metacentricHeight, kSeaWaterDensity};
    return analyzeRollDecay(input);
}

TEST(DecayShip, DecayFromTheFitsCoefficientsGivesThemBack) {
    const FitInput fitInput = readmeShip();
    const FitResult fit = fitRollDamping(fitInput);
    const DecayResult result = shipDecay(fitInput, fit);
    ASSERT_FALSE(result.refusal) << describe(result);
    ASSERT_TRUE(result.dimensional);
    const DecayDimensional& d = *result.dimensional;
    EXPECT_LT(relativeError(d.linearDamping, fit.linearDamping), 0.01) << d.linearDamping << " " << fit.linearDamping;
    EXPECT_LT(relativeError(d.quadraticDamping, fit.quadraticDamping), 0.01)
        << d.quadraticDamping << " " << fit.quadraticDamping;
    EXPECT_LT(relativeError(d.rollInertia, fit.rollInertia), 0.001);
    EXPECT_DOUBLE_EQ(d.restoring, fit.restoring);
    // The measured equivalent damping is the fit's line, and the method's own B_eq lies
    // within the line's residual of it: the ratio is 1 within that and the 1 % above.
    ASSERT_EQ(d.comparison.size(), kComparisonCount);
    for (const DecayComparisonRow& row : d.comparison) {
        const double line = fit.linearDamping +
                            (8.0 / (3.0 * kPi)) * fit.naturalFrequency * (row.rollDeg * kDeg) * fit.quadraticDamping;
        EXPECT_LT(relativeError(row.B44, line), 0.01) << row.rollDeg;
        EXPECT_NEAR(row.ratio, 1.0, fit.fitMaxRelativeResidual + 0.01) << row.rollDeg;
        EXPECT_NEAR(row.B44HAT / row.predictedB44HAT, row.ratio, 1e-12);
    }
    // The comparison spans the measured amplitudes within the method's experience.
    EXPECT_EQ(d.comparison.front().rollDeg, 2.0);
    EXPECT_NEAR(d.comparison.back().rollDeg, result.largestAmplitudeDeg, 0.1);
}

TEST(DecayShip, MethodsWarningsComeWithItsPrefix) {
    FitInput fitInput = readmeShip();
    fitInput.particulars.Cm = 0.995;  // above the method's 0.99
    const DecayResult result = shipDecay(fitInput, fitRollDamping(fitInput));
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_TRUE(hasWarning(result, "prediction-cm", "The method's prediction: cm = 0.995 lies outside"))
        << describe(result);
}

// ---------------------------------------------------------------------------------------
// Refusals and warnings.

struct RefusalCase {
    const char* what;
    std::vector<DecayRecord> records;
    DecaySettings settings;
    std::string code;
    std::string inMessage;  // a part of the message that names the fault
    // The record the refusal is about, as data: a front end names its file by it.
    std::optional<std::size_t> record;
};

DecayRecord withRoll(DecayRecord record, std::size_t index, double roll) {
    record.rollDeg[index] = roll;
    return record;
}

std::vector<RefusalCase> refusalCases() {
    const DecayRecord clean = integratedRecord(kModel, {});
    DecayRecord shortRoll = clean;
    shortRoll.rollDeg.pop_back();
    DecayRecord repeatedTime = clean;
    repeatedTime.time[100] = repeatedTime.time[99];
    DecayRecord infiniteTime = clean;
    infiniteTime.time[3] = std::numeric_limits<double>::infinity();
    Decay growing = kModel;
    growing.alpha = -0.02;
    growing.beta = 0.0;
    Recording fromTwo;
    fromTwo.initialDeg = 2.0;
    Recording coarse;
    coarse.sampleHz = 2.5;  // 2.6 samples a half cycle
    DecaySettings highThreshold;
    highThreshold.minAmplitudeDeg = 17.0;
    DecaySettings noAmplitude;
    noAmplitude.minAmplitudeDeg = 0.0;
    DecaySettings negativeSkip;
    negativeSkip.skipHalfCycles = -1;
    constexpr std::optional<std::size_t> kCondition;  // about no record in particular
    return {
        {"no record", {}, {}, "no-record", "no record", kCondition},
        {"fewer roll values than times", {shortRoll}, {}, "length-mismatch", "3026 times but 3025 roll values", 0},
        {"fewer roll values in the second record", {clean, shortRoll}, {}, "length-mismatch",
         "record 2 has 3026 times", 1},
        {"NaN roll", {withRoll(clean, 10, std::nan(""))}, {}, "non-finite", "sample 11 (0.2 s): the roll nan", 0},
        {"infinite time", {infiniteTime}, {}, "non-finite", "sample 4: the time inf", 0},
        {"repeated time", {clean, repeatedTime}, {}, "time-not-increasing", "record 2, sample 101: the time 1.98", 1},
        {"huge roll", {withRoll(clean, 5, 1e300)}, {}, "roll-range", "1e+300 deg lies beyond 180 deg", 0},
        {"threshold above most extremes", {clean}, highThreshold, "too-few-extremes",
         "reach the minimum amplitude over all records; the extinction curve's two coefficients need at least 3",
         kCondition},
        {"growing amplitude", {integratedRecord(growing, fromTwo)}, {}, "negative-damping",
         "record 1: the roll amplitude grows from", 0},
        {"growing amplitude in the second record", {clean, integratedRecord(growing, fromTwo)}, {},
         "negative-damping", "record 2: the roll amplitude grows from", 1},
        {"sampling too coarse", {integratedRecord(kModel, coarse)}, {}, "coarse-sampling", "damped period", 0},
        {"sampling too coarse in the second record", {clean, integratedRecord(kModel, coarse)}, {},
         "coarse-sampling", "record 2: the samples at", 1},
        {"minimum amplitude 0", {clean}, noAmplitude, "setting", "minimum amplitude 0 deg", kCondition},
        {"negative skip", {clean}, negativeSkip, "setting", "-1, must not be negative", kCondition},
    };
}

TEST(DecayRefusal, EachFaultIsRefusedWithItsMessage) {
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.what);
        const DecayResult result = analyze(c.records, c.settings);
        ASSERT_TRUE(result.refusal) << describe(result);
        EXPECT_EQ(result.refusal->code, c.code) << result.refusal->message;
        EXPECT_NE(result.refusal->message.find(c.inMessage), std::string::npos) << result.refusal->message;
        EXPECT_EQ(result.refusal->record, c.record) << result.refusal->message;
        // The name the index stands for opens the message, where a front end puts the file's.
        if (c.record) {
            EXPECT_TRUE(result.refusal->message.starts_with(decayRecordName(*c.record))) << result.refusal->message;
        }
    }
}

TEST(DecayRefusal, ShipWithoutMeaningIsRefused) {
    DecayInput input;
    input.records = {integratedRecord(kModel, {})};
    input.ship = DecayShip{};
    input.ship->particulars.Lpp = 150.0;
    const DecayResult result = analyzeRollDecay(input);
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->code, "ship");
    EXPECT_EQ(result.refusal->message, "The ship's lpp-b must be a finite number greater than 0.");
}


TEST(DecayWarning, ClippedRecordIsFlagged) {
    DecayRecord record = integratedRecord(kModel, {});
    for (double& roll : record.rollDeg) roll = std::clamp(roll, -12.0, 12.0);
    const DecayResult result = analyze({record});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_TRUE(hasWarning(result, "clipped", "record 1: 4 extremes stay flat (the first at 12 deg)")) << describe(result);
    for (const DecayExtreme& e : result.records[0].extremes) {
        if (e.flat) {
            EXPECT_FALSE(e.used);
        }
    }
}

TEST(DecayWarning, WarningsAboutOneRecordCarryItsIndex) {
    // The second of three records clipped, the third with a spike: each warning names its
    // record by index; the condition's own (none here but these) would carry none.
    DecayRecord clipped = integratedRecord(kModel, {});
    for (double& roll : clipped.rollDeg) roll = std::clamp(roll, -12.0, 12.0);
    const DecayRecord spiked = withRoll(integratedRecord(kModel, {}), 500, 170.0);
    const DecayResult result = analyze({integratedRecord(kModel, {}), clipped, spiked});
    ASSERT_FALSE(result.refusal) << describe(result);
    std::vector<std::pair<std::string, std::optional<std::size_t>>> named;
    for (const DecayMessage& warning : result.warnings) named.emplace_back(warning.code, warning.record);
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> expected{{"clipped", 1}, {"glitch", 2}};
    EXPECT_EQ(named, expected) << describe(result);
    for (const DecayMessage& warning : result.warnings)
        EXPECT_TRUE(warning.message.starts_with(decayRecordName(*warning.record) + ": ")) << warning.message;
}

TEST(DecayWarning, RollThatIsNotADecayLeavesALargeResidual) {
    // A second, undamped oscillation of 2 deg at 2.7 times the roll frequency, as a
    // coupled motion would add: the decay equation cannot follow it.
    DecayRecord record = integratedRecord(kModel, {});
    for (std::size_t i = 0; i < record.time.size(); ++i)
        record.rollDeg[i] += 2.0 * std::sin(2.7 * kModel.omega * record.time[i]);
    const DecayResult result = analyze({record});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_LT(result.rSquared, kDecayRSquaredWarningLimit);
    EXPECT_TRUE(hasWarning(result, "fit-residual", "RMS residual of")) << describe(result);
}

TEST(DecayWarning, LargeHeelIsOutsideTheMethodsExperience) {
    Recording how;
    how.initialDeg = 35.0;
    const DecayResult result = analyze({integratedRecord(kModel, how)});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_TRUE(hasWarning(result, "amplitude-range", "deg, exceeds 30 deg: the method has no experience there"))
        << describe(result);
}

// ---------------------------------------------------------------------------------------
// Hostile records: refused, never a crash or undefined behaviour (the sanitizer build runs
// these too).

TEST(DecayHostile, RecordsThatAreNoDecayAreRefused) {
    std::vector<std::pair<const char*, DecayRecord>> cases;
    DecayRecord identical;
    identical.time.resize(1'000'000);
    for (std::size_t i = 0; i < identical.time.size(); ++i) identical.time[i] = static_cast<double>(i) * 0.01;
    identical.rollDeg.assign(identical.time.size(), 3.0);
    cases.emplace_back("a million identical samples", identical);
    DecayRecord spikes;
    for (int i = 0; i < 5000; ++i) {
        spikes.time.push_back(i * 0.02);
        spikes.rollDeg.push_back(i % 2 == 0 ? 10.0 : -10.0);
    }
    cases.emplace_back("alternating spikes", spikes);
    DecayRecord decayingSpikes = spikes;
    for (std::size_t i = 0; i < decayingSpikes.rollDeg.size(); ++i)
        decayingSpikes.rollDeg[i] *= std::exp(-0.001 * static_cast<double>(i));
    cases.emplace_back("decaying alternating spikes", decayingSpikes);
    DecayRecord huge = integratedRecord(kModel, {});
    for (double& roll : huge.rollDeg) roll *= 1e306;
    cases.emplace_back("huge roll values", huge);
    DecayRecord hugeTimes = integratedRecord(kModel, {});
    for (double& t : hugeTimes.time) t *= 1e300;
    cases.emplace_back("huge times", hugeTimes);
    DecayRecord nan;
    nan.time = {0.0, 0.1, 0.2};
    nan.rollDeg.assign(3, std::nan(""));
    cases.emplace_back("all NaN", nan);
    cases.emplace_back("empty", DecayRecord{});
    cases.emplace_back("one sample", DecayRecord{{0.0}, {5.0}});
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(what);
        const DecayResult result = analyze({record});
        ASSERT_TRUE(result.refusal) << describe(result);
        EXPECT_FALSE(result.refusal->message.empty());
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Damping that falls with the amplitude, measured as it is: a warning naming the
// coefficient, and no solver file (rolldamp-fit's rule).

namespace negative {

using namespace rolldamp;
using namespace decay_records;

// beta < 0 with alpha large enough that the roll still decays from 20 deg: the
// equivalent rate 2 alpha + (8 / 3 pi) omega phi beta is 0.2 - 0.9 phi [rad] > 0.
constexpr Decay kFalling{0.1, -0.1, 3.0};

TEST(DecayNegativeDamping, FittedBetaBelowZeroIsNamedAndKeptOutOfSolverFiles) {
    DecayInput input;
    input.records = {integratedRecord(kFalling, {})};
    input.ship = DecayShip{readmeShip().particulars, 1.5, kSeaWaterDensity};
    const DecayResult result = analyzeRollDecay(input);
    ASSERT_FALSE(result.refusal) << describe(result);
    // The record's own coefficients come back, sign and all.
    EXPECT_LT(relativeError(result.fit.beta, kFalling.beta), 0.01) << describe(result);
    EXPECT_TRUE(hasWarning(result, "negative-damping", "beta is negative (-0.")) << describe(result);
    EXPECT_TRUE(hasWarning(result, "negative-damping", "B2 ")) << describe(result);
    ASSERT_TRUE(result.dimensional);
    const auto refusal =
        solverFileRefusal(result.dimensional->linearDamping, result.dimensional->quadraticDamping);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("the quadratic damping B2 is negative"), std::string::npos) << *refusal;
}

TEST(DecayNegativeDamping, PositiveDampingHasNoSuchWarning) {
    const DecayResult result = analyze({integratedRecord(kModel, {})});
    ASSERT_FALSE(result.refusal) << describe(result);
    EXPECT_FALSE(hasWarning(result, "negative-damping", "")) << describe(result);
}

}  // namespace negative

// ---------------------------------------------------------------------------------------
// Glitches: samples that leave the roll's curve for a moment and come back (a spike, a
// dropout to 0). They are left out with a warning naming their times; a clean or merely
// noisy record keeps every sample.

namespace glitches {

using namespace rolldamp;
using namespace decay_records;

// A full-scale linear decay as the dropout was found on: Tn 12 s, 10 Hz.
constexpr Decay kFullScale{0.03, 0.0, 2.0 * kPi / 12.0};

Recording fullScale() {
    Recording how;
    how.sampleHz = 10.0;
    how.durationSeconds = 120.0;
    how.restSeconds = 2.0;
    return how;
}

DecayRecord withSamples(DecayRecord record, double fromSeconds, double toSeconds, double roll) {
    for (std::size_t i = 0; i < record.time.size(); ++i)
        if (record.time[i] >= fromSeconds - 1e-9 && record.time[i] <= toSeconds + 1e-9) record.rollDeg[i] = roll;
    return record;
}

struct GlitchCase {
    const char* what;
    DecayRecord record;
    Decay decay;
    std::size_t firstSample;  // of the glitch, as the record numbers them from 0
    std::size_t lastSample;
    std::string inWarning;
};

std::vector<GlitchCase> glitchCases() {
    const DecayRecord model = integratedRecord(kModel, {});          // 50 Hz, rest 0.5 s
    const DecayRecord full = integratedRecord(kFullScale, fullScale());  // 10 Hz, rest 2 s
    return {
        // 170 deg is still a roll angle, so nothing refuses the sample itself.
        {"one sample at 170 deg", withSamples(model, 10.0, 10.0, 170.0), kModel, 500, 500, "at 10 s"},
        {"two samples at -90 deg near an extreme", withSamples(model, 4.7, 4.72, -90.0), kModel, 235, 236,
         "from 4.7 to 4.72 s"},
        {"a 1 s dropout to 0", withSamples(full, 33.5, 34.4, 0.0), kFullScale, 335, 344, "from 33.5 to 34.4 s"},
        {"a 1 s dropout to 0 at an extreme", withSamples(full, 49.6, 50.5, 0.0), kFullScale, 496, 505,
         "from 49.6 to 50.5 s"},
    };
}

TEST(DecayGlitch, IsLeftOutWithAWarningNamingItsTime) {
    for (const GlitchCase& c : glitchCases()) {
        SCOPED_TRACE(c.what);
        const DecayResult result = analyze({c.record});
        ASSERT_FALSE(result.refusal) << describe(result);
        EXPECT_TRUE(hasWarning(result, "glitch", c.inWarning)) << describe(result);
        ASSERT_EQ(result.records[0].glitches.size(), 1u);
        EXPECT_EQ(result.records[0].glitches[0].first, c.firstSample);
        EXPECT_EQ(result.records[0].glitches[0].last, c.lastSample);
        // The coefficients the record was made with, as from the record without the glitch.
        EXPECT_LT(relativeError(result.fit.alpha, c.decay.alpha), 0.01) << describe(result);
        EXPECT_NEAR(result.fit.beta, c.decay.beta, 0.01 * std::max(0.2, c.decay.beta)) << describe(result);
        EXPECT_GT(result.rSquared, 0.9999) << describe(result);
    }
}

TEST(DecayGlitch, CleanNoisyAndClippedRecordsKeepEverySample) {
    std::vector<std::pair<const char*, DecayRecord>> cases;
    for (const double hz : {5.0, 10.0, 50.0, 200.0}) {
        Recording how;
        how.sampleHz = hz;
        cases.emplace_back("clean", integratedRecord(kModel, how));
        how.noiseDeg = 0.2;
        how.offsetDeg = 0.5;
        how.driftDegPerSecond = 0.005;
        cases.emplace_back("noisy, offset, drift", integratedRecord(kModel, how));
    }
    Recording heavy;
    heavy.noiseDeg = 1.0;
    heavy.seed = 3;
    cases.emplace_back("noise of 5 % of the heel", integratedRecord(kModel, heavy));
    Recording large = fullScale();
    large.initialDeg = 35.0;
    cases.emplace_back("full scale from 35 deg", integratedRecord(kFullScale, large));
    DecayRecord quantised = integratedRecord(kFullScale, fullScale());
    for (double& roll : quantised.rollDeg) roll = std::round(roll * 1e4) / 1e4;  // a logger's 4 decimals
    cases.emplace_back("quantised to 4 decimals", quantised);
    DecayRecord clipped = integratedRecord(kModel, {});
    for (double& roll : clipped.rollDeg) roll = std::clamp(roll, -12.0, 12.0);
    cases.emplace_back("clipped", clipped);
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(std::string(what) + ", " + std::to_string(record.time.size()) + " samples");
        const DecayResult result = analyze({record});
        ASSERT_FALSE(result.refusal) << describe(result);
        EXPECT_TRUE(result.records[0].glitches.empty()) << describe(result);
        EXPECT_FALSE(hasWarning(result, "glitch", "")) << describe(result);
    }
}

}  // namespace glitches

// ---------------------------------------------------------------------------------------
// The noise is what the samples scatter about the roll's local curve, not the curve's
// bending; the offset holds at a stated time and drifts.

namespace noise {

using namespace rolldamp;
using namespace decay_records;

TEST(DecayNoise, NoiseFreeRecordsReportAlmostNone) {
    // A 2 Hz full-scale record: the second differences of the roll alone were 0.1 deg.
    Recording how;
    how.sampleHz = 2.0;
    how.durationSeconds = 300.0;
    how.restSeconds = 2.0;
    for (const double hz : {2.0, 10.0, 50.0}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        how.sampleHz = hz;
        const DecayResult result = analyze({integratedRecord({0.004, 0.5, 2.0 * kPi / 14.4}, how)});
        ASSERT_FALSE(result.refusal) << describe(result);
        EXPECT_LT(result.records[0].noiseDeg, 1e-3) << result.records[0].noiseDeg;
    }
}

TEST(DecayNoise, OffsetHoldsAtTheFirstFittedSampleAndDrifts) {
    Recording how;
    how.noiseDeg = 0.05;
    how.offsetDeg = 0.5;
    how.driftDegPerSecond = 0.01;  // 0.6 deg over the record
    const DecayResult result = analyze({integratedRecord(kModel, how)});
    ASSERT_FALSE(result.refusal) << describe(result);
    const DecayRecordAnalysis& r = result.records[0];
    ASSERT_TRUE(r.fitted);
    const double at = recordOffsetTime(r);
    EXPECT_EQ(at, integratedRecord(kModel, how).time[r.fitFirst]);
    EXPECT_NEAR(recordOffsetDeg(r), 0.5 + 0.01 * at, 0.01);
    EXPECT_NEAR(recordDriftDegPerSecond(r), 0.01, 0.001);
    EXPECT_NEAR(r.noiseDeg, 0.05, 0.01);
}

}  // namespace noise
