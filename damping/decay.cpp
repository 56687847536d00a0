// The analysis of roll decay records: checks, extremes, the extinction curve, the equation's
// fit and the dimensional coefficients beside the method's prediction.
// ITTC Recommended Procedure 7.5-02-07-04.5, Rev. 01 2021, section 3.1; IMO MSC.1/Circ.1200,
// section 4.6.

#include "rolldamp/decay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "equation_fit.h"
#include "rolldamp/number_text.h"

namespace rolldamp {

namespace {

using decay_detail::EquationCoefficients;
using decay_detail::FitSpan;

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180.0;
// A moment B2 p |p| does over a cycle at amplitude phi_a the work of (8 / (3 pi)) omega
// phi_a B2 p (ITTC 7.5-02-07-04.5, eq. 15).
constexpr double kQuadraticToLinear = 8.0 / (3.0 * kPi);
// The hysteresis about the offset is this many noise deviations wide on each side: noise
// alone crosses 2 x 4 sigma about once in 10^15 samples, so it makes no false extremes.
constexpr double kBandNoiseDeviations = 4.0;
// ... and never narrower than this fraction of the minimum amplitude, for clean records.
constexpr double kBandMinAmplitudeFraction = 0.1;
// The release is the last sample of the initial plateau within this many noise deviations
// of its top.
constexpr double kReleaseNoiseDeviations = 3.0;
// A peak is refined by a quadratic through the samples within an eighth of a half cycle
// each side (22.5 degrees of phase): cos differs from its parabola there by under 1e-3.
constexpr double kPeakWindowFraction = 0.125;
// An extreme staying at one value for a tenth of a half cycle is clipped: a cosine peak
// falls by 1.2 % of its amplitude within that time.
constexpr double kFlatFractionOfHalfCycle = 0.1;

std::string brief(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4).ptr;
    return std::string(buffer, end);
}

DecayMessage messageOf(std::string_view code, std::string text) {
    return {std::string(code), std::move(text), std::nullopt};
}

// A message about one record: its name, then `text` (": the roll ...", ", sample 3 ...").
DecayMessage recordMessage(std::string_view code, std::size_t record, const std::string& text) {
    return {std::string(code), decayRecordName(record) + text, record};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::optional<DecayMessage> checkRecord(const DecayRecord& record, std::size_t index) {
    if (record.time.size() != record.rollDeg.size())
        return recordMessage(kDecayLengthMismatchCode, index,
                             " has " + std::to_string(record.time.size()) + " times but " +
                             std::to_string(record.rollDeg.size()) + " roll values.");
    for (std::size_t i = 0; i < record.time.size(); ++i) {
        const double t = record.time[i];
        const double roll = record.rollDeg[i];
        const std::string where = ", sample " + std::to_string(i + 1);
        if (!std::isfinite(t))
            return recordMessage(kDecayNonFiniteCode, index, where + ": the time " + shortestText(t) + " is not a finite number.");
        if (!std::isfinite(roll))
            return recordMessage(kDecayNonFiniteCode, index, where + " (" + brief(t) + " s): the roll " + shortestText(roll) +
                                                      " is not a finite number.");
        if (std::fabs(roll) > 180.0)
            return recordMessage(kDecayRollRangeCode, index, where + " (" + brief(t) + " s): the roll " + brief(roll) +
                                                      " deg lies beyond 180 deg, so it is no roll angle in degrees.");
        if (i > 0 && !(t > record.time[i - 1]))
            return recordMessage(kDecayTimeNotIncreasingCode, index,
                                 where + ": the time " + shortestText(t) + " s does not follow " +
                                 shortestText(record.time[i - 1]) + " s; times must increase.");
        if (i > 0 && !std::isfinite(t - record.time[i - 1]))
            return recordMessage(kDecayNonFiniteCode, index,
                                 where + ": the interval from " + shortestText(record.time[i - 1]) +
                                 " s is too large for a double.");
    }
    return std::nullopt;
}

// One record in radians, and what the search for its extremes found.
struct Prepared {
    std::vector<double> time;
    std::vector<double> roll;  // [rad]
    double noise = 0.0;        // [rad]
    double offset = 0.0;       // at time 0 [rad]
    double drift = 0.0;        // [rad/s]
    double halfCycleSamples = 0.0;
    std::vector<DecayExtreme> extremes;  // rollDeg about the offset
    std::vector<unsigned char> clipped;  // per sample: on the plateau of a flat extreme
    std::vector<DecaySampleSpan> glitches;
    std::vector<unsigned char> glitch;    // per sample: in a glitch (bridged in roll)
    std::vector<unsigned char> excluded;  // per sample: clipped or glitch, for the fit
};

double offsetAt(const Prepared& p, double t) { return p.offset + p.drift * t; }

// The noise: each sample's residual about the quartic through the three samples on each
// side (Lagrange's weights at its time, so uneven sampling is fine), divided by the
// residual's gain for white noise, sqrt(1 + sum w^2); the median absolute value scaled to
// a deviation for Gaussian noise. The quartic follows a roll of 10 samples a half cycle to
// within 1e-3 of its amplitude, so a noise-free record gives about 0 where its second
// differences gave the curvature. Samples in a glitch take no part.
double noiseOf(const std::vector<double>& time, const std::vector<double>& roll,
               const std::vector<unsigned char>& glitch) {
    constexpr std::size_t kSide = 3;
    if (roll.size() < 2 * kSide + 1) return 0.0;
    std::vector<double> residuals;
    residuals.reserve(roll.size() - 2 * kSide);
    for (std::size_t i = kSide; i + kSide < roll.size(); ++i) {
        bool clean = true;
        for (std::size_t j = i - kSide; j <= i + kSide; ++j) clean = clean && !glitch[j];
        if (!clean) continue;
        double predicted = 0.0, gain = 1.0;
        for (std::size_t k = i - kSide; k <= i + kSide; ++k) {
            if (k == i) continue;
            double w = 1.0;
            for (std::size_t m = i - kSide; m <= i + kSide; ++m)
                if (m != i && m != k) w *= (time[i] - time[m]) / (time[k] - time[m]);
            predicted += w * roll[k];
            gain += w * w;
        }
        residuals.push_back(std::fabs(roll[i] - predicted) / std::sqrt(gain));
    }
    return 1.4826 * median(std::move(residuals));
}

// Glitches: a spike or a dropout leaves the roll's curve with a jump and comes back with
// one of the other sign. A jump is a step between two samples far from the step its
// neighbours predict: the mean of the middle two of the two steps before and the two after,
// which a roll that is locally quadratic in time follows exactly and which one or two
// glitched steps among the four do not move. Far means beyond kGlitchNoiseDeviations robust
// deviations of those prediction errors (Gaussian noise exceeds 6 of them once in 5e8
// steps, and a glitch needs two such jumps in opposite directions), beyond
// kGlitchStepMultiple times the median step on either side (a smooth roll's step changes
// little from one sample to the next; a release or a clipped peak changes it by less than
// the steps of its sloping side), and
// beyond kGlitchFloorAmplitudeFraction of the minimum amplitude (a smaller jump cannot move
// an extreme the analysis uses noticeably, and quantised samples at rest step by one digit).
constexpr double kGlitchNoiseDeviations = 6.0;
constexpr double kGlitchStepMultiple = 2.0;
constexpr double kGlitchFloorAmplitudeFraction = 0.1;
constexpr std::size_t kGlitchStepWindow = 8;  // steps each side for the median step nearby

double middleOf(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::vector<DecaySampleSpan> findGlitches(const std::vector<double>& roll, double floor) {
    const std::size_t n = roll.size();
    if (n < 6) return {};
    const std::size_t steps = n - 1;
    std::vector<double> step(steps), predicted(steps), error(steps);
    for (std::size_t i = 0; i < steps; ++i) step[i] = roll[i + 1] - roll[i];
    std::vector<double> around;
    for (std::size_t i = 0; i < steps; ++i) {
        around.clear();
        for (std::size_t j = i >= 2 ? i - 2 : 0; j <= std::min(steps - 1, i + 2); ++j)
            if (j != i) around.push_back(step[j]);
        predicted[i] = middleOf(around);
        error[i] = step[i] - predicted[i];
    }
    std::vector<double> magnitudes(steps);
    for (std::size_t i = 0; i < steps; ++i) magnitudes[i] = std::fabs(error[i]);
    const double deviation = 1.4826 * median(magnitudes);
    struct Jump {
        std::size_t step;
        double before, after;  // the median steps on each side
    };
    std::vector<Jump> jumps;
    std::vector<double> window;
    auto medianStep = [&](std::size_t from, std::size_t to) {
        window.clear();
        for (std::size_t j = from; j < to; ++j) window.push_back(std::fabs(step[j]));
        return median(window);
    };
    for (std::size_t i = 0; i < steps; ++i) {
        if (!(magnitudes[i] > floor && magnitudes[i] > kGlitchNoiseDeviations * deviation)) continue;
        // The larger of the median steps before and after: a corner between a slope and a
        // flat stretch (a clipped peak, the release) is no larger than the slope's steps.
        const Jump jump{i, medianStep(i >= kGlitchStepWindow ? i - kGlitchStepWindow : 0, i),
                        medianStep(i + 1, std::min(steps, i + 1 + kGlitchStepWindow))};
        if (magnitudes[i] > kGlitchNoiseDeviations * deviation + kGlitchStepMultiple * std::max(jump.before, jump.after))
            jumps.push_back(jump);
    }
    // A jump and the next one make a glitch when they go opposite ways and the roll after
    // the second is back near where it left: within half the smaller jump, plus the roll's
    // own travel meanwhile at the pace of its steps outside the glitch.
    std::vector<DecaySampleSpan> found;
    for (std::size_t k = 0; k + 1 < jumps.size(); ++k) {
        const std::size_t a = jumps[k].step, b = jumps[k + 1].step;
        if (!((error[a] > 0.0) != (error[b] > 0.0))) continue;
        const double away = std::min(std::fabs(error[a]), std::fabs(error[b]));
        const double travel = static_cast<double>(b + 1 - a) * std::max(jumps[k].before, jumps[k + 1].after);
        if (std::fabs(roll[b + 1] - roll[a]) <= 0.5 * away + travel) {
            found.push_back({a + 1, b});
            ++k;
        }
    }
    return found;
}

// A glitch's samples replaced by the cubic through the two samples each side of it (fewer
// at a record's ends), so that the search for the extremes sees the roll's curve.
void bridge(const std::vector<double>& time, std::vector<double>& roll, const DecaySampleSpan& glitch) {
    std::vector<std::size_t> known;
    for (std::size_t back = 1; back <= 2 && glitch.first >= back; ++back) known.push_back(glitch.first - back);
    for (std::size_t ahead = 1; ahead <= 2 && glitch.last + ahead < roll.size(); ++ahead)
        known.push_back(glitch.last + ahead);
    for (std::size_t i = glitch.first; i <= glitch.last; ++i) {
        double value = 0.0;
        for (std::size_t k : known) {
            double w = 1.0;
            for (std::size_t m : known)
                if (m != k) w *= (time[i] - time[m]) / (time[k] - time[m]);
            value += w * roll[k];
        }
        roll[i] = value;
    }
}

// The sample of each extreme: the largest deviation from the offset between a crossing of
// +band and one of -band, so that noise near the offset cannot start a half cycle. The half
// cycle still open at the end is dropped; so is one whose extreme is the first sample (the
// record began mid-swing). The first half cycle, open from the start, may be the model at
// rest before the release: its extreme is the last sample near its top.
struct SampleExtreme {
    std::size_t sample;
    bool initial;
};

std::vector<SampleExtreme> extremeSamples(const Prepared& p, double band) {
    std::vector<SampleExtreme> found;
    int side = 0;
    std::size_t best = 0;
    double bestDeviation = 0.0;
    bool initial = true;
    const std::size_t n = p.roll.size();
    auto deviation = [&](std::size_t i) { return p.roll[i] - offsetAt(p, p.time[i]); };
    auto close = [&](std::size_t end) {
        std::size_t sample = best;
        if (initial) {
            // The samples as recorded: at rest they stay at one reading, which the offset
            // line's drift would tilt by more than the noise of a clean record.
            const double top = side * p.roll[best] - kReleaseNoiseDeviations * p.noise;
            for (std::size_t j = end; j-- > best;)
                if (side * p.roll[j] >= top) {
                    sample = j;
                    break;
                }
        }
        if (sample > 0) found.push_back({sample, initial});
        initial = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double d = deviation(i);
        if (d > band && side != 1) {
            if (side == -1) close(i);
            side = 1;
            best = i;
            bestDeviation = d;
        } else if (d < -band && side != -1) {
            if (side == 1) close(i);
            side = -1;
            best = i;
            bestDeviation = d;
        } else if (side * d > side * bestDeviation) {
            best = i;
            bestDeviation = d;
        }
    }
    return found;
}

// The extreme near a sample, refined by a local least-squares parabola in time.
DecayExtreme refine(Prepared& p, std::size_t sample, bool initial) {
    const std::size_t n = p.roll.size();
    const double windowSamples = std::clamp(std::round(kPeakWindowFraction * p.halfCycleSamples), 1.0,
                                            static_cast<double>(n));
    const std::size_t width = static_cast<std::size_t>(windowSamples);
    const std::size_t from = sample >= width ? sample - width : 0;
    const std::size_t to = std::min(n - 1, sample + width);
    const double t0 = p.time[sample];
    const double value = p.roll[sample] - offsetAt(p, t0);
    DecayExtreme extreme;
    extreme.time = t0;
    extreme.rollDeg = value / kRadiansPerDegree;
    extreme.sample = sample;
    // Sums of s^k and s^k y for s = t - t0, y the deviation.
    double s[5] = {0, 0, 0, 0, 0}, sy[3] = {0, 0, 0};
    for (std::size_t i = from; i <= to; ++i) {
        const double x = p.time[i] - t0;
        const double y = p.roll[i] - offsetAt(p, p.time[i]);
        double power = 1.0;
        for (int k = 0; k < 5; ++k) {
            s[k] += power;
            if (k < 3) sy[k] += power * y;
            power *= x;
        }
    }
    // Cramer's rule on the 3 x 3 normal equations of y = q0 + q1 s + q2 s^2.
    auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const double det = det3(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
    if (to - from >= 2 && std::isfinite(det) && det != 0.0) {
        const double q0 = det3(sy[0], s[1], s[2], sy[1], s[2], s[3], sy[2], s[3], s[4]) / det;
        const double q1 = det3(s[0], sy[0], s[2], s[1], sy[1], s[3], s[2], sy[2], s[4]) / det;
        const double q2 = det3(s[0], s[1], sy[0], s[1], s[2], sy[1], s[2], s[3], sy[2]) / det;
        const double vertex = -q1 / (2.0 * q2);
        const double reach = std::max(p.time[to] - t0, t0 - p.time[from]);
        const bool opensAway = value > 0.0 ? q2 < 0.0 : q2 > 0.0;
        // At the release the parabola spans the rest and the swing: keep the sample there.
        if (!initial && opensAway && std::fabs(vertex) <= reach) {
            extreme.time = t0 + vertex;
            extreme.rollDeg = (q0 - q1 * q1 / (4.0 * q2)) / kRadiansPerDegree;
            const std::size_t next = vertex > 0.0 ? std::min(sample + 1, n - 1) : sample;
            const std::size_t previous = vertex > 0.0 ? sample : sample - 1;
            if (vertex != 0.0 && next != previous &&
                std::fabs(p.time[next] - extreme.time) < std::fabs(p.time[previous] - extreme.time))
                extreme.sample = vertex > 0.0 ? next : previous;
        }
    }
    // Clipping holds the signal at one value for a while; a smooth peak does not.
    if (!initial) {
        std::size_t first = sample, last = sample;
        while (first > 0 && p.roll[first - 1] == p.roll[sample]) --first;
        while (last + 1 < n && p.roll[last + 1] == p.roll[sample]) ++last;
        const double run = static_cast<double>(last - first + 1);
        extreme.flat = run >= 3.0 && run >= kFlatFractionOfHalfCycle * p.halfCycleSamples;
        if (extreme.flat) {
            p.clipped.resize(n, 0);
            std::fill(p.clipped.begin() + static_cast<std::ptrdiff_t>(first),
                      p.clipped.begin() + static_cast<std::ptrdiff_t>(last) + 1, 1);
        }
    }
    return extreme;
}

// The offset line through the mid-points of the extremes: between three successive
// extremes the offset at the middle one is the mean of it and of its neighbours' mean.
void fitOffsetLine(Prepared& p, const std::vector<SampleExtreme>& samples) {
    std::vector<std::pair<double, double>> mids;
    for (std::size_t k = 1; k + 1 < samples.size(); ++k) {
        const double outer = 0.5 * (p.roll[samples[k - 1].sample] + p.roll[samples[k + 1].sample]);
        mids.emplace_back(p.time[samples[k].sample], 0.5 * (outer + p.roll[samples[k].sample]));
    }
    if (mids.empty()) return;
    double tMean = 0.0, yMean = 0.0;
    for (const auto& [t, y] : mids) {
        tMean += t;
        yMean += y;
    }
    tMean /= static_cast<double>(mids.size());
    yMean /= static_cast<double>(mids.size());
    double stt = 0.0, sty = 0.0;
    for (const auto& [t, y] : mids) {
        stt += (t - tMean) * (t - tMean);
        sty += (t - tMean) * (y - yMean);
    }
    p.drift = mids.size() >= 3 && stt > 0.0 ? sty / stt : 0.0;
    p.offset = yMean - p.drift * tMean;
}

Prepared prepare(const DecayRecord& record, const DecaySettings& settings) {
    Prepared p;
    p.time = record.time;
    p.roll.reserve(record.rollDeg.size());
    for (double roll : record.rollDeg) p.roll.push_back(roll * kRadiansPerDegree);
    p.glitch.assign(p.roll.size(), 0);
    p.glitches = findGlitches(p.roll, kGlitchFloorAmplitudeFraction * settings.minAmplitudeDeg * kRadiansPerDegree);
    for (const DecaySampleSpan& g : p.glitches) {
        bridge(p.time, p.roll, g);
        std::fill(p.glitch.begin() + static_cast<std::ptrdiff_t>(g.first),
                  p.glitch.begin() + static_cast<std::ptrdiff_t>(g.last) + 1, 1);
    }
    p.noise = noiseOf(p.time, p.roll, p.glitch);
    // A decay ends near its offset: start from the median of the second half.
    p.offset = median(std::vector<double>(p.roll.begin() + static_cast<std::ptrdiff_t>(p.roll.size() / 2),
                                          p.roll.end()));
    const double band = std::max(kBandNoiseDeviations * p.noise,
                                 kBandMinAmplitudeFraction * settings.minAmplitudeDeg * kRadiansPerDegree);
    std::vector<SampleExtreme> samples;
    for (int pass = 0; pass < 3; ++pass) {
        samples = extremeSamples(p, band);
        fitOffsetLine(p, samples);
    }
    samples = extremeSamples(p, band);
    std::vector<double> halfCycles;
    for (std::size_t k = 1; k < samples.size(); ++k)
        halfCycles.push_back(static_cast<double>(samples[k].sample - samples[k - 1].sample));
    p.halfCycleSamples = median(std::move(halfCycles));
    const double minAmplitude = settings.minAmplitudeDeg;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (samples[k].sample + 1 >= p.roll.size()) continue;
        DecayExtreme extreme = refine(p, samples[k].sample, samples[k].initial);
        // An extreme in a glitch is the bridge's guess, not a measurement.
        extreme.used = k >= static_cast<std::size_t>(settings.skipHalfCycles) &&
                       std::fabs(extreme.rollDeg) >= minAmplitude && !extreme.flat && !p.glitch[extreme.sample];
        p.extremes.push_back(extreme);
    }
    // The release of a clipped record lies on the clipping level too: a plateau, not a rest.
    if (!p.clipped.empty() && !p.extremes.empty() && samples.front().initial &&
        p.extremes.front().sample == samples.front().sample) {
        DecayExtreme& release = p.extremes.front();
        for (const DecayExtreme& e : p.extremes)
            if (e.flat && p.roll[e.sample] == p.roll[release.sample]) {
                release.flat = true;
                release.used = false;
                for (std::size_t i = release.sample + 1; i-- > 0 && p.roll[i] == p.roll[release.sample];)
                    p.clipped[i] = 1;
                break;
            }
    }
    if (!p.clipped.empty() || !p.glitches.empty()) {
        p.excluded = p.glitch;
        for (std::size_t i = 0; i < p.clipped.size(); ++i) p.excluded[i] |= p.clipped[i];
    }
    return p;
}

std::optional<DecayMessage> checkSettings(const DecayInput& input) {
    const DecaySettings& s = input.settings;
    if (!(std::isfinite(s.minAmplitudeDeg) && s.minAmplitudeDeg > 0.0 && s.minAmplitudeDeg < 180.0))
        return messageOf(kDecaySettingCode, "The minimum amplitude " + brief(s.minAmplitudeDeg) +
                                                " deg must be a finite number greater than 0 and below 180.");
    if (s.skipHalfCycles < 0)
        return messageOf(kDecaySettingCode, "The number of half cycles to skip, " +
                                                std::to_string(s.skipHalfCycles) + ", must not be negative.");
    if (!s.comparisonAmplitudesDeg.empty())
        if (const auto bad = findInvalidAmplitudes(s.comparisonAmplitudesDeg))
            return messageOf(kDecaySettingCode, "The comparison's " + std::string(bad->name) + " " +
                                                    std::string(bad->reason) + ".");
    return std::nullopt;
}

FitInput predictionInput(const DecayShip& ship, const DecaySettings& settings) {
    FitInput fit;
    fit.particulars = ship.particulars;
    fit.metacentricHeight = ship.metacentricHeight;
    fit.waterDensity = ship.waterDensity;
    fit.hasNaturalPeriod = true;
    fit.naturalPeriod = 1.0;  // the measured one, once known
    if (!settings.comparisonAmplitudesDeg.empty()) fit.tableAmplitudesDeg = settings.comparisonAmplitudesDeg;
    return fit;
}

// The pairs of successive used extremes, pooled; per record, whether its amplitude grows.
std::optional<DecayMessage> collectExtinction(const std::vector<Prepared>& records, DecayResult& result) {
    for (std::size_t r = 0; r < records.size(); ++r) {
        const auto& extremes = records[r].extremes;
        const DecayExtreme* firstUsed = nullptr;
        const DecayExtreme* lastUsed = nullptr;
        for (std::size_t k = 0; k < extremes.size(); ++k) {
            if (!extremes[k].used) continue;
            if (!firstUsed) firstUsed = &extremes[k];
            lastUsed = &extremes[k];
            if (k + 1 < extremes.size() && extremes[k + 1].used) {
                const double a = std::fabs(extremes[k].rollDeg), b = std::fabs(extremes[k + 1].rollDeg);
                result.extinction.push_back({r, 0.5 * (a + b), a - b});
            }
        }
        if (firstUsed && lastUsed != firstUsed && std::fabs(lastUsed->rollDeg) > std::fabs(firstUsed->rollDeg))
            return recordMessage(kDecayNegativeDampingCode, r,
                                 ": the roll amplitude grows from " + brief(std::fabs(firstUsed->rollDeg)) +
                                 " deg at " + brief(firstUsed->time) + " s to " + brief(std::fabs(lastUsed->rollDeg)) +
                                 " deg at " + brief(lastUsed->time) +
                                 " s: the damping is negative, and a decay analysis cannot measure it.");
    }
    if (result.extinction.size() < kDecayMinPairs) {
        std::string text = "Only " + std::to_string(result.extinction.size()) +
                           " pairs of successive extremes reach the minimum amplitude";
        return messageOf(kDecayTooFewExtremesCode,
                         text + " over all records; the extinction curve's two coefficients need at least " +
                             std::to_string(kDecayMinPairs) + ".");
    }
    double decrement = 0.0;
    for (const ExtinctionPoint& point : result.extinction) decrement += point.decrementDeg;
    if (!(decrement > 0.0))
        return messageOf(kDecayNegativeDampingCode,
                         "The extremes do not decay over the records (their decrements sum to " + brief(decrement) +
                             " deg): the damping is negative or nil, and a decay analysis cannot measure it.");
    return std::nullopt;
}

// Td from the times of the used extremes: t_k = c_record + k Td / 2, least squares with
// one constant per record.
double pooledDampedPeriod(const std::vector<Prepared>& records) {
    double skk = 0.0, skt = 0.0;
    for (const Prepared& p : records) {
        double count = 0.0, kMean = 0.0, tMean = 0.0;
        for (std::size_t k = 0; k < p.extremes.size(); ++k)
            if (p.extremes[k].used) {
                count += 1.0;
                kMean += static_cast<double>(k);
                tMean += p.extremes[k].time;
            }
        if (count < 2.0) continue;
        kMean /= count;
        tMean /= count;
        for (std::size_t k = 0; k < p.extremes.size(); ++k)
            if (p.extremes[k].used) {
                const double dk = static_cast<double>(k) - kMean;
                skk += dk * dk;
                skt += dk * (p.extremes[k].time - tMean);
            }
    }
    return skk > 0.0 ? 2.0 * skt / skk : 0.0;
}

DecayCoefficients coefficientsOf(double alpha, double beta, double omega) {
    DecayCoefficients c;
    c.alpha = alpha;
    c.beta = beta;
    c.naturalFrequency = omega;
    c.naturalPeriod = (2.0 * kPi) / omega;
    c.extinctionA = (kPi * alpha) / omega;
    c.extinctionB = (4.0 * beta) / 3.0;
    return c;
}

// Least squares of decrement = a phi_m + b phi_m^2 in radians over the pooled pairs;
// alpha = a omega_n / pi, beta = 3 b / 4 and omega_n^2 = omega_d^2 + alpha^2.
std::optional<DecayCoefficients> extinctionCoefficients(const std::vector<ExtinctionPoint>& points,
                                                        double dampedPeriod) {
    double s2 = 0.0, s3 = 0.0, s4 = 0.0, sd1 = 0.0, sd2 = 0.0;
    for (const ExtinctionPoint& point : points) {
        const double m = point.meanAmplitudeDeg * kRadiansPerDegree;
        const double d = point.decrementDeg * kRadiansPerDegree;
        s2 += m * m;
        s3 += m * m * m;
        s4 += m * m * m * m;
        sd1 += d * m;
        sd2 += d * m * m;
    }
    const double det = s2 * s4 - s3 * s3;
    double a = 0.0, b = 0.0;
    if (det > 1e-12 * s2 * s4) {
        a = (sd1 * s4 - sd2 * s3) / det;
        b = (s2 * sd2 - s3 * sd1) / det;
    } else {
        a = sd1 / s2;  // every pair at one amplitude: a linear decrement only
    }
    const double ratio = a / kPi;
    if (!(std::fabs(ratio) < 1.0) || !(dampedPeriod > 0.0)) return std::nullopt;
    const double omegaD = (2.0 * kPi) / dampedPeriod;
    const double omegaN = omegaD / std::sqrt(1.0 - ratio * ratio);
    DecayCoefficients c = coefficientsOf(a * omegaN / kPi, 0.75 * b, omegaN);
    c.extinctionA = a;
    c.extinctionB = b;
    return c;
}

std::string rSquaredText(double rSquared) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rSquared, std::chars_format::fixed, 4).ptr;
    return std::string(buffer, end);
}

void addDimensional(const DecayShip& ship, const DecaySettings& settings, DecayResult& result) {
    FitInput fitInput = predictionInput(ship, settings);
    fitInput.naturalPeriod = result.fit.naturalPeriod;
    // The measured amplitudes within the method's experience, to a tenth of a degree.
    const double from = std::max(kDecayMethodSmallestAmplitudeDeg, std::floor(10.0 * result.smallestAmplitudeDeg) / 10.0);
    const double to = std::min(kDecayMethodLargestAmplitudeDeg, std::ceil(10.0 * result.largestAmplitudeDeg) / 10.0);
    if (from < to) {
        fitInput.fitFromDeg = from;
        fitInput.fitToDeg = to;
    }
    if (settings.comparisonAmplitudesDeg.empty()) {
        fitInput.tableAmplitudesDeg.clear();
        for (std::size_t i = 0; i < kComparisonCount; ++i) {
            const double fraction = static_cast<double>(i) / (kComparisonCount - 1);
            fitInput.tableAmplitudesDeg.push_back(fitInput.fitFromDeg +
                                                  (fitInput.fitToDeg - fitInput.fitFromDeg) * fraction);
        }
    }
    DecayDimensional d;
    d.prediction = fitRollDamping(fitInput);
    for (const FitWarning& warning : d.prediction.warnings) {
        std::string text = "The method's prediction: " + warning.message;
        if (text.back() != '.') text += '.';
        result.warnings.push_back(messageOf(std::string(kDecayPredictionCodePrefix) + warning.code, std::move(text)));
    }
    const double omega = result.fit.naturalFrequency;
    d.displacementVolume = d.prediction.displacementVolume;
    d.restoring = d.prediction.restoring;
    d.rollInertia = d.restoring / (omega * omega);
    d.criticalDamping = (2.0 * d.rollInertia) * omega;
    d.linearDamping = (2.0 * result.fit.alpha) * d.rollInertia;
    d.quadraticDamping = result.fit.beta * d.rollInertia;
    Particulars atResonance = ship.particulars;
    atResonance.Tw = result.fit.naturalPeriod;
    const Derived derived = deriveParticulars(atResonance);
    const double hatScale = dimensionalDamping(1.0, atResonance, derived, ship.waterDensity);
    for (const FitTableRow& predicted : d.prediction.amplitudes) {
        DecayComparisonRow row;
        row.rollDeg = predicted.rollDeg;
        row.B44 = d.linearDamping + (kQuadraticToLinear * omega * (predicted.rollDeg * kRadiansPerDegree)) *
                                        d.quadraticDamping;
        row.B44HAT = row.B44 / hatScale;
        row.zeta = row.B44 / d.criticalDamping;
        row.predictedB44 = predicted.B44;
        row.predictedB44HAT = predicted.B44HAT;
        row.ratio = row.B44 / predicted.B44;
        d.comparison.push_back(row);
    }
    result.dimensional = std::move(d);
}

// The glitches of a record by their times, the first few; their samples as recorded.
DecayMessage glitchWarning(const Prepared& p, const DecayRecord& record, std::size_t index) {
    constexpr std::size_t kNamed = 5;
    const std::size_t count = p.glitches.size();
    std::string text = ": " + std::to_string(count) +
                       (count == 1 ? " glitch, samples that jump" : " glitches, samples that jump") +
                       " off the roll's curve and back, left out of the analysis: ";
    for (std::size_t k = 0; k < std::min(count, kNamed); ++k) {
        const DecaySampleSpan& g = p.glitches[k];
        const std::size_t samples = g.last - g.first + 1;
        if (k > 0) text += ", ";
        text += samples == 1 ? "at " + brief(p.time[g.first]) + " s"
                             : "from " + brief(p.time[g.first]) + " to " + brief(p.time[g.last]) + " s";
        text += " (" + std::to_string(samples) + (samples == 1 ? " sample, " : " samples, the first ") +
                brief(record.rollDeg[g.first]) + " deg)";
    }
    if (count > kNamed) text += " and " + std::to_string(count - kNamed) + " more";
    return recordMessage(kDecayGlitchCode, index, text + ".");
}

// alpha or beta below 0, named with B1 or B2 when the ship gives them: the fit found damping
// that falls with the amplitude (or grows with it from below 0), which a noisy or short
// record can give; a solver given it would see the roll gain energy at some amplitudes.
DecayMessage negativeFitWarning(const DecayResult& result) {
    const bool alpha = result.fit.alpha < 0.0, beta = result.fit.beta < 0.0;
    const DecayDimensional* d = result.dimensional ? &*result.dimensional : nullptr;
    std::string text = "The fitted ";
    if (alpha && beta)
        text += "alpha and beta are negative (" + brief(result.fit.alpha) + " 1/s, " + brief(result.fit.beta) + " 1/rad)";
    else if (alpha)
        text += "alpha is negative (" + brief(result.fit.alpha) + " 1/s)";
    else
        text += "beta is negative (" + brief(result.fit.beta) + " 1/rad)";
    if (d) {
        text += alpha && beta ? ", and so are B1 and B2 (" + brief(d->linearDamping) + " N m s/rad, " +
                                    brief(d->quadraticDamping) + " N m s^2/rad^2)"
                : alpha       ? ", and so is B1 (" + brief(d->linearDamping) + " N m s/rad)"
                              : ", and so is B2 (" + brief(d->quadraticDamping) + " N m s^2/rad^2)";
        const auto falling = static_cast<std::size_t>(std::count_if(
            d->comparison.begin(), d->comparison.end(), [](const DecayComparisonRow& row) { return row.B44 < 0.0; }));
        if (falling > 0)
            text += "; the measured B44 is negative at " + std::to_string(falling) + " of the " +
                    std::to_string(d->comparison.size()) + " comparison amplitudes";
    }
    return messageOf(kDecayNegativeFitCode,
                     text + ": a simulated roll would gain energy at " + (alpha ? "small" : "large") +
                         " amplitudes, so no solver file takes these; a noisy or short record can give this.");
}

bool allFinite(const DecayCoefficients& c) {
    return std::isfinite(c.alpha) && std::isfinite(c.beta) && std::isfinite(c.naturalFrequency) &&
           std::isfinite(c.naturalPeriod) && std::isfinite(c.extinctionA) && std::isfinite(c.extinctionB);
}

// The checks before any search: the settings, the ship and each record's samples.
std::optional<DecayMessage> checkInput(const DecayInput& input) {
    if (input.records.empty()) return messageOf(kDecayNoRecordCode, "There is no record to analyse.");
    if (auto bad = checkSettings(input)) return bad;
    if (input.ship)
        if (const auto bad = findInvalidFitInput(predictionInput(*input.ship, input.settings)))
            return messageOf(kDecayShipCode, "The ship's " + std::string(bad->name) + " " + std::string(bad->reason) + ".");
    for (std::size_t r = 0; r < input.records.size(); ++r)
        if (auto bad = checkRecord(input.records[r], r)) return bad;
    return std::nullopt;
}

// Each record's extremes, offset, drift, noise and glitches, kept in radians for the fit
// and shown in degrees in the result's records.
std::vector<Prepared> findExtremes(const DecayInput& input, DecayResult& result) {
    std::vector<Prepared> records;
    records.reserve(input.records.size());
    for (const DecayRecord& record : input.records) records.push_back(prepare(record, input.settings));
    for (const Prepared& p : records) {
        DecayRecordAnalysis analysis;
        analysis.offsetDeg = p.offset / kRadiansPerDegree;
        analysis.driftDegPerSecond = p.drift / kRadiansPerDegree;
        analysis.noiseDeg = p.noise / kRadiansPerDegree;
        analysis.glitches = p.glitches;
        analysis.extremes = p.extremes;
        result.records.push_back(std::move(analysis));
    }
    return records;
}

// Every record's samples close enough to place the extremes: kDecayMinSamplesPerHalfCycle
// sample intervals or more to a half cycle of the damped period.
std::optional<DecayMessage> checkSampling(const std::vector<Prepared>& records, double dampedPeriod) {
    const double halfCycle = 0.5 * dampedPeriod;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::vector<double>& t = records[r].time;
        for (std::size_t i = 1; i < t.size(); ++i)
            if (!(t[i] - t[i - 1] <= halfCycle / kDecayMinSamplesPerHalfCycle))
                return recordMessage(kDecayCoarseSamplingCode, r,
                                     ": the samples at " + brief(t[i - 1]) + " s and " + brief(t[i]) +
                                         " s lie more than a " + std::to_string(2 * kDecayMinSamplesPerHalfCycle) +
                                         "th of the damped period " + brief(dampedPeriod) +
                                         " s apart, too far to place the extremes.");
    }
    return std::nullopt;
}

// The smallest and largest amplitude of the extremes used, over all records.
void setAmplitudeRange(const std::vector<Prepared>& records, DecayResult& result) {
    bool first = true;
    for (const Prepared& p : records)
        for (const DecayExtreme& e : p.extremes)
            if (e.used) {
                const double amplitude = std::fabs(e.rollDeg);
                result.smallestAmplitudeDeg = first ? amplitude : std::min(result.smallestAmplitudeDeg, amplitude);
                result.largestAmplitudeDeg = first ? amplitude : std::max(result.largestAmplitudeDeg, amplitude);
                first = false;
            }
}

// The spans of the equation's fit, each from a record's first used extreme to its last,
// and the record of each span; a record with fewer than two used extremes has none.
struct FitSpans {
    std::vector<FitSpan> spans;
    std::vector<std::size_t> record;
};

// omega: the extinction curve's natural frequency, for the rate at the span's first sample.
FitSpans fitSpans(const std::vector<Prepared>& records, double omega) {
    FitSpans fit;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Prepared& p = records[r];
        const DecayExtreme* firstUsed = nullptr;
        const DecayExtreme* lastUsed = nullptr;
        for (const DecayExtreme& e : p.extremes)
            if (e.used) {
                if (!firstUsed) firstUsed = &e;
                lastUsed = &e;
            }
        if (!firstUsed || firstUsed == lastUsed || lastUsed->sample <= firstUsed->sample) continue;
        FitSpan span;
        span.time = &p.time;
        span.roll = &p.roll;
        if (!p.excluded.empty()) span.excluded = &p.excluded;
        span.first = firstUsed->sample;
        span.last = lastUsed->sample;
        const double tFirst = p.time[span.first];
        span.offset = offsetAt(p, tFirst);
        span.drift = p.drift;
        span.initialRoll = p.roll[span.first] - span.offset;
        // Near the extreme the roll is a cosine: the rate is -omega^2 phi_e (t - t_e).
        span.initialRate = -(omega * omega) * (firstUsed->rollDeg * kRadiansPerDegree) * (tFirst - firstUsed->time);
        fit.spans.push_back(span);
        fit.record.push_back(r);
    }
    return fit;
}

// A span's samples the fit counts and their sum of squares about their mean [rad^2]: the
// spread R^2 compares the residual with. A left-out spike would inflate the spread.
struct SpanSpread {
    double count = 0.0;
    double squares = 0.0;
};

SpanSpread spreadOf(const FitSpan& span) {
    const std::vector<double>& roll = *span.roll;
    auto counted = [&](std::size_t i) { return !span.excluded || !(*span.excluded)[i]; };
    SpanSpread spread;
    double mean = 0.0;
    for (std::size_t i = span.first; i <= span.last; ++i)
        if (counted(i)) {
            mean += roll[i];
            spread.count += 1.0;
        }
    mean /= spread.count;
    for (std::size_t i = span.first; i <= span.last; ++i)
        if (counted(i)) spread.squares += (roll[i] - mean) * (roll[i] - mean);
    return spread;
}

// Each fitted record's span, start, offset line and quality, and the fit's quality over
// all fitted samples.
void setFitQuality(const decay_detail::EquationFitOutcome& outcome, const std::vector<std::size_t>& spanRecord,
                   DecayResult& result) {
    double totalSquares = 0.0, totalSpread = 0.0, totalCount = 0.0;
    for (std::size_t s = 0; s < outcome.spans.size(); ++s) {
        const FitSpan& span = outcome.spans[s];
        DecayRecordAnalysis& analysis = result.records[spanRecord[s]];
        analysis.fitted = true;
        analysis.fitFirst = span.first;
        analysis.fitLast = span.last;
        analysis.initialRollDeg = span.initialRoll / kRadiansPerDegree;
        analysis.initialRateDegPerSecond = span.initialRate / kRadiansPerDegree;
        analysis.fitOffsetDeg = span.offset / kRadiansPerDegree;
        analysis.fitOffsetTime = (*span.time)[span.first];
        analysis.fitDriftDegPerSecond = span.drift / kRadiansPerDegree;
        const SpanSpread spread = spreadOf(span);
        const double squares = outcome.recordResidualSquares[s];
        analysis.rSquared = spread.squares > 0.0 ? 1.0 - squares / spread.squares : 0.0;
        analysis.rmsResidualDeg = std::sqrt(squares / spread.count) / kRadiansPerDegree;
        totalSquares += squares;
        totalSpread += spread.squares;
        totalCount += spread.count;
    }
    result.rSquared = totalSpread > 0.0 ? 1.0 - totalSquares / totalSpread : 0.0;
    result.rmsResidualDeg = totalCount > 0.0 ? std::sqrt(totalSquares / totalCount) / kRadiansPerDegree : 0.0;
}

// The flat extremes of a record, left out as clipped; none: no warning.
std::optional<DecayMessage> clippedWarning(const Prepared& p, std::size_t index) {
    std::size_t flat = 0;
    double flatValue = 0.0;
    for (const DecayExtreme& e : p.extremes)
        if (e.flat) {
            if (flat == 0) flatValue = p.roll[e.sample] / kRadiansPerDegree;
            ++flat;
        }
    if (flat == 0) return std::nullopt;
    return recordMessage(kDecayClippedCode, index,
                         ": " + std::to_string(flat) + (flat == 1 ? " extreme stays" : " extremes stay") +
                             " flat (the first at " + brief(flatValue) +
                             " deg), as a clipped signal does; they are left out of the analysis.");
}

// The warnings of doubtful data and of the fit, records' first: clipped extremes, glitches,
// a fit that did not converge or fits badly, amplitudes beyond the method's experience.
void addDataWarnings(const DecayInput& input, const std::vector<Prepared>& records,
                     const decay_detail::EquationFitOutcome& outcome, DecayResult& result) {
    for (std::size_t r = 0; r < records.size(); ++r)
        if (auto clipped = clippedWarning(records[r], r)) result.warnings.push_back(std::move(*clipped));
    for (std::size_t r = 0; r < records.size(); ++r)
        if (!records[r].glitches.empty()) result.warnings.push_back(glitchWarning(records[r], input.records[r], r));
    if (!outcome.converged)
        result.warnings.push_back(messageOf(kDecayFitNotConvergedCode,
                                            "The equation's fit to the records stopped after " +
                                                std::to_string(outcome.iterations) +
                                                " iterations without converging; its figures are the last reached."));
    if (result.rSquared < kDecayRSquaredWarningLimit)
        result.warnings.push_back(messageOf(
            kDecayFitResidualCode, "The fitted equation leaves an RMS residual of " + brief(result.rmsResidualDeg) +
                                       " deg (R^2 = " + rSquaredText(result.rSquared) + ", below " +
                                       rSquaredText(kDecayRSquaredWarningLimit) +
                                       "): the roll does not follow a linear plus quadratic damping closely."));
    if (result.largestAmplitudeDeg > kDecayMethodLargestAmplitudeDeg)
        result.warnings.push_back(messageOf(
            kDecayAmplitudeRangeCode,
            "The largest amplitude analysed, " + brief(result.largestAmplitudeDeg) + " deg, exceeds " +
                brief(kDecayMethodLargestAmplitudeDeg) +
                " deg: the method has no experience there, and the restoring moment is no longer linear."));
}

}  // namespace

std::string decayRecordName(std::size_t record) { return "record " + std::to_string(record + 1); }

double equivalentLinearDampingRate(const DecayCoefficients& c, double amplitudeRad) {
    return 2.0 * c.alpha + (kQuadraticToLinear * c.naturalFrequency * amplitudeRad) * c.beta;
}

// The steps of docs/decay.md: the checks, the extremes, the extinction curve and the damped
// period, the equation's fit to the records started from the curve, the warnings, and with
// the ship the dimensional coefficients beside the method's prediction.
DecayResult analyzeRollDecay(const DecayInput& input) {
    DecayResult result;
    auto refuse = [&](DecayMessage message) {
        result.refusal = std::move(message);
        return result;
    };
    if (auto bad = checkInput(input)) return refuse(std::move(*bad));
    const std::vector<Prepared> records = findExtremes(input, result);

    if (auto bad = collectExtinction(records, result)) return refuse(std::move(*bad));
    result.dampedPeriod = pooledDampedPeriod(records);
    if (auto bad = checkSampling(records, result.dampedPeriod)) return refuse(std::move(*bad));
    const auto extinction = extinctionCoefficients(result.extinction, result.dampedPeriod);
    if (!extinction)
        return refuse(messageOf(kDecayTooFewExtremesCode,
                                "The extremes give no damped period or a decrement as large as the roll itself."));
    result.extinctionFit = *extinction;
    setAmplitudeRange(records, result);

    const FitSpans fit = fitSpans(records, extinction->naturalFrequency);
    const EquationCoefficients start{extinction->alpha, extinction->beta, extinction->naturalFrequency};
    const auto outcome = decay_detail::fitDecayEquation(start, fit.spans);
    result.fit = coefficientsOf(outcome.coefficients.alpha, outcome.coefficients.beta,
                                std::fabs(outcome.coefficients.omega));
    result.iterations = outcome.iterations;
    result.integrations = outcome.integrations;
    if (!outcome.started || !allFinite(result.fit) || !allFinite(result.extinctionFit) ||
        !std::isfinite(outcome.residualSquares))
        return refuse(messageOf(kDecayNonFiniteCode, "The records gave damping figures that are not finite numbers."));
    setFitQuality(outcome, fit.record, result);

    addDataWarnings(input, records, outcome, result);
    if (input.ship) addDimensional(*input.ship, input.settings, result);
    if (result.fit.alpha < 0.0 || result.fit.beta < 0.0) result.warnings.push_back(negativeFitWarning(result));
    return result;
}

std::vector<double> fittedRollDeg(const DecayResult& result, const DecayRecord& record, std::size_t recordIndex) {
    if (result.refusal || recordIndex >= result.records.size()) return {};
    const DecayRecordAnalysis& analysis = result.records[recordIndex];
    if (!analysis.fitted || analysis.fitLast >= record.time.size()) return {};
    FitSpan span;
    span.time = &record.time;
    span.first = analysis.fitFirst;
    span.last = analysis.fitLast;
    span.initialRoll = analysis.initialRollDeg * kRadiansPerDegree;
    span.initialRate = analysis.initialRateDegPerSecond * kRadiansPerDegree;
    span.offset = analysis.fitOffsetDeg * kRadiansPerDegree;
    span.drift = analysis.fitDriftDegPerSecond * kRadiansPerDegree;
    const EquationCoefficients c{result.fit.alpha, result.fit.beta, result.fit.naturalFrequency};
    std::vector<double> roll = decay_detail::integrateSpan(c, span);
    for (double& value : roll) value /= kRadiansPerDegree;
    return roll;
}

}  // namespace rolldamp
