// The roll response in regular and irregular beam seas: harmonic balance, stochastic
// linearisation and a time-domain simulation of the nonlinear equation.

#include "rolldamp/response.h"
#include "rolldamp/number_text.h"
#include "response_numerics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace rolldamp {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr double kRadiansPerDegree = kPi / 180.0;
// A moment B2 p |p| does the work over one cycle of a harmonic roll of amplitude phi_a and
// frequency omega that (8 / (3 pi)) omega phi_a B2 p does; for a Gaussian roll rate of
// standard deviation sigma, sqrt(8 / pi) sigma B2 p does it on average (ITTC 7.5-02-07-04.5).
const double kHarmonicQuadratic = 8.0 / (3.0 * kPi);
const double kGaussianQuadratic = std::sqrt(8.0 / kPi);
// Steeper waves break.
constexpr double kBreakingSteepness = 1.0 / 7.0;
// The RK4 step of the simulation: this many steps per period of the highest frequency in
// the wave slope (and of the natural period, always longer).
constexpr double kStepsPerShortestPeriod = 40.0;
// The simulation's harmonics: bins of at most a quarter of zeta omega_n, so that the
// resonance peak's half-power width 2 zeta omega_n spans eight bins at least; within
// these bounds.
constexpr int kFewestHarmonics = 200;
constexpr int kMostHarmonics = 20000;
// The first natural periods of a simulation are left out: the start from rest.
constexpr double kDiscardedNaturalPeriods = 10.0;

bool isPositive(double value) { return std::isfinite(value) && value > 0.0; }

std::string significant(double value, int digits) {
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
    return std::string(buffer, end);
}

ResponseWarning warning(std::string_view code, std::string message) {
    return {std::string(code), std::move(message)};
}

// The method's equivalent linear damping [N m s/rad] of the ship at the wave period that
// derived was made for, as a function of the roll amplitude [rad], counting evaluations.
struct MethodDamping {
    Particulars ship;
    Derived derived;
    double waterDensity;
    int* evaluations;
    double operator()(double amplitude) {
        ++*evaluations;
        ship.phiDeg = amplitude * kDegreesPerRadian;
        return dimensionalDamping(rollDamping(ship, derived).B44HAT, ship, derived, waterDensity);
    }
};

std::optional<ResponseRefusal> refusePositive(ResponseInput input, double value) {
    if (isPositive(value)) return std::nullopt;
    return ResponseRefusal{nameOf(input), "must be a finite number greater than 0"};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The ship.

double defaultWaveSlopeCoefficient(double OGOverD) { return 0.73 - 0.6 * OGOverD; }

std::optional<ResponseRefusal> findInvalidResponseShip(const ResponseShip& ship) {
    if (auto invalid = findInvalidFitInput(ship.ship)) return ResponseRefusal{invalid->name, invalid->reason};
    if (ship.hasWaveSlopeCoefficient && !std::isfinite(ship.waveSlopeCoefficient))
        return ResponseRefusal{nameOf(ResponseInput::WaveSlopeCoefficient), "must be a finite number"};
    if (ship.hasDampingCoefficients) {
        const std::string_view reason = "must be a finite number, 0 or greater";
        if (!(std::isfinite(ship.linearDamping) && ship.linearDamping >= 0.0))
            return ResponseRefusal{nameOf(ResponseInput::LinearDamping), reason};
        if (!(std::isfinite(ship.quadraticDamping) && ship.quadraticDamping >= 0.0))
            return ResponseRefusal{nameOf(ResponseInput::QuadraticDamping), reason};
        if (ship.linearDamping == 0.0 && ship.quadraticDamping == 0.0)
            return ResponseRefusal{nameOf(ResponseInput::LinearDamping),
                                   "must not be 0 when quadratic-damping is 0 too: the roll "
                                   "would have no damping"};
    }
    return std::nullopt;
}

std::optional<ResponseRefusal> findUnpairedDamping(bool hasLinear, bool hasQuadratic) {
    if (hasLinear && !hasQuadratic)
        return ResponseRefusal{nameOf(ResponseInput::LinearDamping),
                               "must be given with quadratic-damping: the measured damping is the pair"};
    if (hasQuadratic && !hasLinear)
        return ResponseRefusal{nameOf(ResponseInput::QuadraticDamping),
                               "must be given with linear-damping: the measured damping is the pair"};
    return std::nullopt;
}

RollModel prepareRollModel(const ResponseShip& input) {
    RollModel model;
    const FitInput& fit = input.ship;
    const Particulars& p = fit.particulars;
    // As fitRollDamping computes them, expression for expression, so that the restoring,
    // the inertia and the critical damping are its doubles.
    model.naturalPeriodEstimated = !fit.hasNaturalPeriod;
    model.naturalPeriod = fit.hasNaturalPeriod
                              ? fit.naturalPeriod
                              : imoNaturalRollPeriod(p.Lpp, p.Lpp / p.LppOverB, p.BOverD,
                                                     fit.metacentricHeight);
    Particulars ship = p;
    ship.Tw = model.naturalPeriod;
    const Derived derived = deriveParticulars(ship);
    const double omegaN = derived.omega;
    model.naturalFrequency = omegaN;
    model.restoring =
        ((fit.waterDensity * kGravity) * displacementVolume(ship, derived)) * fit.metacentricHeight;
    model.rollInertia = model.restoring / (omegaN * omegaN);
    model.criticalDamping = (2.0 * model.rollInertia) * omegaN;
    model.particulars = p;
    model.waterDensity = fit.waterDensity;
    model.metacentricHeight = fit.metacentricHeight;

    model.waveSlopeCoefficient = input.hasWaveSlopeCoefficient
                                     ? input.waveSlopeCoefficient
                                     : defaultWaveSlopeCoefficient(p.OGOverD);
    const double r = model.waveSlopeCoefficient;
    if (!(r >= 0.0 && r <= 1.0))
        model.warnings.push_back(warning(
            kResponseSlopeCoefficientCode,
            "the effective wave slope coefficient r = " + significant(r, 6) +
                (input.hasWaveSlopeCoefficient ? std::string()
                                               : " (0.73 - 0.6 OG/d for OG/d = " +
                                                     shortestText(p.OGOverD) + ")") +
                " lies outside 0 to 1, which is unusual"));

    model.methodDamping = !input.hasDampingCoefficients;
    if (input.hasDampingCoefficients) {
        model.linearDamping = input.linearDamping;
        model.quadraticDamping = input.quadraticDamping;
        return model;
    }
    // The particulars' own ranges, whatever the period; omegaHat is each period's.
    const unsigned outside = outOfRangeMask(ship, derived);
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i) {
        const ValidityRange& range = kValidityRanges[i];
        if (!(outside & (1u << i)) || range.quantity == RangedQuantity::OmegaHat) continue;
        model.warnings.push_back(warning(
            range.name, std::string(range.name) + " = " +
                            shortestText(rangedValue(ship, derived, range.quantity)) +
                            " lies outside the method's range of validity " +
                            shortestText(range.lower) + " to " + shortestText(range.upper)));
    }
    const FitResult fitted = fitRollDamping(fit);
    model.linearDamping = fitted.linearDamping;
    model.quadraticDamping = fitted.quadraticDamping;
    for (const FitWarning& w : fitted.warnings) model.fitWarnings.push_back({w.code, w.message});
    return model;
}

// ---------------------------------------------------------------------------------------
// Regular waves.

double waveFrequency(double period) { return kTwoPi / period; }

double waveLength(double period) {
    const double omega = waveFrequency(period);
    return kTwoPi / ((omega * omega) / kGravity);
}

std::optional<ResponseRefusal> findInvalidRegularWaves(const RegularWaves& waves) {
    if (waves.periods.empty())
        return ResponseRefusal{nameOf(ResponseInput::WavePeriod), "must be at least one period"};
    for (const double period : waves.periods)
        if (auto refused = refusePositive(ResponseInput::WavePeriod, period)) return refused;
    if (waves.bySteepness) {
        if (!(isPositive(waves.steepness) && waves.steepness < kBreakingSteepness))
            return ResponseRefusal{nameOf(ResponseInput::Steepness),
                                   "must be a finite number greater than 0 and below 1/7 (a "
                                   "steeper wave breaks)"};
    } else {
        if (auto refused = refusePositive(ResponseInput::WaveHeight, waves.waveHeight)) return refused;
        for (const double period : waves.periods)
            if (!(waves.waveHeight / waveLength(period) < kBreakingSteepness))
                return ResponseRefusal{nameOf(ResponseInput::WaveHeight),
                                       "must be below 1/7 of the wave length at every period "
                                       "(a steeper wave breaks)"};
    }
    if (waves.hasHeight && !std::isfinite(waves.height))
        return ResponseRefusal{nameOf(ResponseInput::Height), "must be a finite number"};
    return std::nullopt;
}

RegularWaveRow regularWaveRow(const RollModel& model, double period, double waveHeight,
                              bool hasHeight, double height) {
    RegularWaveRow row;
    const double omega = waveFrequency(period);
    const double k = (omega * omega) / kGravity;
    const double alpha0 = (k * waveHeight) / 2.0;
    row.wavePeriod = period;
    row.waveHeight = waveHeight;
    row.steepness = waveHeight / (kTwoPi / k);
    row.waveSlopeDeg = alpha0 * kDegreesPerRadian;
    const double moment = (std::fabs(model.waveSlopeCoefficient) * alpha0) * model.restoring;
    const double largest = kLargestRollAmplitudeDeg * kRadiansPerDegree;

    numerics::Balance balance;
    if (model.methodDamping) {
        Particulars ship = model.particulars;
        ship.Tw = period;
        const Derived derived = deriveParticulars(ship);
        MethodDamping damping{ship, derived, model.waterDensity, &row.methodEvaluations};
        balance = numerics::solveBalance(damping, moment, model.restoring, model.rollInertia,
                                         omega, largest);
        const ValidityRange& range = validityRange(RangedQuantity::OmegaHat);
        if (!isWithin(derived.omegaHat, range))
            row.warnings.push_back(warning(
                range.name, std::string(range.name) + " = " + shortestText(derived.omegaHat) +
                                " at the wave period lies above the method's limit " +
                                shortestText(range.upper)));
    } else {
        const double B1 = model.linearDamping, B2 = model.quadraticDamping;
        const double slope = kHarmonicQuadratic * omega;
        balance = numerics::solveBalance([&](double a) { return B1 + (slope * a) * B2; }, moment,
                                         model.restoring, model.rollInertia, omega, largest);
    }
    row.roots = balance.roots;
    row.equivalentDamping = balance.damping;
    row.magnification =
        model.restoring /
        numerics::hypotenuse(model.restoring - model.rollInertia * omega * omega, balance.damping * omega);
    row.rollAmplitudeDeg = balance.amplitude * kDegreesPerRadian;
    row.dampingRatio = balance.damping / model.criticalDamping;
    row.lateralAcceleration =
        hasHeight ? (kGravity + height * (omega * omega)) * balance.amplitude : kNaN;
    const std::string at = "at T = " + shortestText(period) + " s";
    if (balance.roots > 1)
        row.warnings.push_back(warning(
            kResponseMultipleRootsCode,
            std::to_string(balance.roots) + " steady roll amplitudes " + at +
                " (the damping falls with the amplitude: the roll may jump between them); "
                "the largest is given"));
    if (balance.roots == 0 && balance.converged)
        row.warnings.push_back(warning(
            kResponseNoSteadyRollCode,
            "no steady roll below " + shortestText(kLargestRollAmplitudeDeg) + " deg " + at +
                ": the damping cannot hold this wave's roll, which the model no longer describes"));
    else if (!std::isfinite(row.rollAmplitudeDeg) || !std::isfinite(row.equivalentDamping))
        row.warnings.push_back(warning(kResponseNonFiniteCode,
                                       "the damping is not finite at some roll amplitudes " + at));
    return row;
}

RegularWaveResult regularWaveResponse(const RollModel& model, const RegularWaves& waves) {
    RegularWaveResult result;
    result.warnings = model.warnings;
    result.rows.reserve(waves.periods.size());
    for (const double period : waves.periods) {
        const double height = waves.bySteepness ? waves.steepness * waveLength(period) : waves.waveHeight;
        result.rows.push_back(regularWaveRow(model, period, height, waves.hasHeight, waves.height));
        result.methodEvaluations += result.rows.back().methodEvaluations;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Spectra.

std::optional<SpectrumKind> spectrumNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSpectrumNames.size(); ++i)
        if (kSpectrumNames[i] == name) return static_cast<SpectrumKind>(i);
    return std::nullopt;
}

double twoParameterPeakToZeroCrossing() {
    return 2.0 * kPi * std::pow(5.0 / (64.0 * kPi * kPi * kPi), 0.25);
}

double spectralDensity(const WaveSpectrum& spectrum, double omega) {
    if (!(omega > 0.0)) return 0.0;
    const double wp = spectrum.peakFrequency;
    const double q = wp / omega;
    const double q4 = (q * q) * (q * q);
    // exp(-1.25 q^4) underflows long before q^5 overflows matters: 0 there, not inf * 0.
    if (1.25 * q4 > 745.0) return 0.0;
    const double Hs = spectrum.significantWaveHeight;
    double s = (((5.0 / 16.0) * (Hs * Hs)) * (q4 * q) / wp) * std::exp(-1.25 * q4);
    if (spectrum.kind == SpectrumKind::Jonswap) {
        const double sigma = omega <= wp ? kJonswapSigmaBelow : kJonswapSigmaAbove;
        const double x = (omega - wp) / (sigma * wp);
        s = spectrum.scale * (s * std::pow(spectrum.gamma, std::exp(-0.5 * (x * x))));
    }
    return s;
}

WaveSpectrum makeWaveSpectrum(const SeaState& seaState) {
    WaveSpectrum spectrum;
    spectrum.kind = seaState.spectrum;
    spectrum.significantWaveHeight = seaState.significantWaveHeight;
    spectrum.gamma = seaState.spectrum == SpectrumKind::Jonswap ? seaState.gamma : 1.0;
    if (seaState.spectrum == SpectrumKind::TwoParameter) {
        const double ratio = twoParameterPeakToZeroCrossing();
        spectrum.peakPeriod = seaState.byPeakPeriod ? seaState.period : ratio * seaState.period;
        spectrum.zeroCrossingPeriod = seaState.byPeakPeriod ? seaState.period / ratio : seaState.period;
        spectrum.peakFrequency = 2.0 * kPi / spectrum.peakPeriod;
        return spectrum;
    }
    // The shape in omega / omega_p does not depend on Hs or Tp: its m0 and Tz / Tp come from
    // the unit spectrum (Hs 1 m, Tp 2 pi s, omega_p 1 rad/s).
    WaveSpectrum unit = spectrum;
    unit.significantWaveHeight = 1.0;
    unit.peakFrequency = 1.0;
    unit.scale = 1.0;
    const SpectralMoments m = spectralMoments(unit);
    spectrum.scale = (1.0 / 16.0) / m.m0;
    const double zeroToPeak = std::sqrt(m.m0 / m.m2);  // Tz / Tp
    spectrum.peakPeriod = seaState.byPeakPeriod ? seaState.period : seaState.period / zeroToPeak;
    spectrum.zeroCrossingPeriod = seaState.byPeakPeriod ? seaState.period * zeroToPeak : seaState.period;
    spectrum.peakFrequency = 2.0 * kPi / spectrum.peakPeriod;
    return spectrum;
}

// Over 0 < omega < infinity: [0, omega_p] directly, the tail through omega = omega_p / u,
// which turns its omega^-5 fall into a polynomial rise from u = 0.
SpectralMoments spectralMoments(const WaveSpectrum& spectrum) {
    const double wp = spectrum.peakFrequency;
    auto head = [&](double omega) {
        const double s = spectralDensity(spectrum, omega);
        return std::array<double, 3>{s, omega * s, omega * omega * s};
    };
    auto tail = [&](double u) {
        if (u <= 0.0) return std::array<double, 3>{0.0, 0.0, 0.0};
        const double omega = wp / u;
        const double s = spectralDensity(spectrum, omega) * (wp / (u * u));
        return std::array<double, 3>{s, omega * s, omega * omega * s};
    };
    const auto a = numerics::integrate<3>(head, {0.0, 0.5 * wp, 0.85 * wp, wp}, 1e-13, {0.0, 0.0, 0.0});
    const auto b = numerics::integrate<3>(tail, {0.0, 0.5, 0.8, 0.9, 1.0}, 1e-13, {0.0, 0.0, 0.0});
    return {a.value[0] + b.value[0], a.value[1] + b.value[1], a.value[2] + b.value[2]};
}

// ---------------------------------------------------------------------------------------
// Irregular waves.

std::optional<ResponseRefusal> findInvalidSeaState(const SeaState& seaState,
                                                   const SeaStateSettings& settings) {
    if (auto refused = refusePositive(ResponseInput::SignificantWaveHeight, seaState.significantWaveHeight))
        return refused;
    if (auto refused = refusePositive(
            seaState.byPeakPeriod ? ResponseInput::PeakPeriod : ResponseInput::ZeroCrossingPeriod,
            seaState.period))
        return refused;
    return findInvalidSeaStateSettings(seaState.spectrum, seaState.gamma, settings);
}

std::optional<ResponseRefusal> findInvalidSeaStateSettings(SpectrumKind spectrum, double gamma,
                                                           const SeaStateSettings& settings) {
    if (spectrum == SpectrumKind::Jonswap && !(gamma >= kSmallestGamma && gamma <= kLargestGamma))
        return ResponseRefusal{nameOf(ResponseInput::Gamma), "must be a number from 1 to 10"};
    static_assert(kSmallestGamma == 1.0 && kLargestGamma == 10.0, "the reason above names them");
    if (auto refused = refusePositive(ResponseInput::Duration, settings.duration)) return refused;
    if (settings.hasMaxFrequency)
        if (auto refused = refusePositive(ResponseInput::MaxFrequency, settings.maxFrequency))
            return refused;
    if (settings.hasRollLimit)
        if (auto refused = refusePositive(ResponseInput::RollLimit, settings.rollLimitDeg))
            return refused;
    if (settings.hasHeight && !std::isfinite(settings.height))
        return ResponseRefusal{nameOf(ResponseInput::Height), "must be a finite number"};
    if (settings.simulate && !(settings.realisations >= 1 && settings.realisations <= kMostRealisations))
        return ResponseRefusal{nameOf(ResponseInput::Realisations), "must be a whole number from 1 to 1000"};
    static_assert(kMostRealisations == 1000, "the reason above names it");
    return std::nullopt;
}

double rollSpectralDensity(const RollModel& model, const WaveSpectrum& spectrum,
                           double equivalentDamping, double omega) {
    const double k = (omega * omega) / kGravity;
    const double slope = (k * k) * spectralDensity(spectrum, omega);
    const double transfer =
        model.restoring / numerics::hypotenuse(model.restoring - model.rollInertia * (omega * omega),
                                     equivalentDamping * omega);
    const double r = model.waveSlopeCoefficient;
    return ((r * r) * (transfer * transfer)) * slope;
}

namespace {

// The sea state and the ship as the result repeats them, with the ship's warnings: the fit's
// first, then the model's own that the fit has not given already.
SeaStateResult echoedSeaState(const RollModel& model, const WaveSpectrum& spectrum,
                              const SeaStateSettings& settings) {
    SeaStateResult result;
    result.significantWaveHeight = spectrum.significantWaveHeight;
    result.zeroCrossingPeriod = spectrum.zeroCrossingPeriod;
    result.peakPeriod = spectrum.peakPeriod;
    result.spectrum = spectrum.kind;
    result.gamma = spectrum.gamma;
    result.waveSlopeCoefficient = model.waveSlopeCoefficient;
    result.naturalPeriod = model.naturalPeriod;
    result.restoring = model.restoring;
    result.rollInertia = model.rollInertia;
    result.linearDamping = model.linearDamping;
    result.quadraticDamping = model.quadraticDamping;
    result.duration = settings.duration;
    result.warnings = model.fitWarnings;
    for (const ResponseWarning& w : model.warnings)
        if (std::none_of(result.warnings.begin(), result.warnings.end(),
                         [&](const ResponseWarning& x) { return x.code == w.code; }))
            result.warnings.push_back(w);
    return result;
}

// The upper end omega_max of every spectral integral: far enough above both peaks that the
// omega^-5 tails of the roll's moments have fallen away.
double spectralUpperEnd(const RollModel& model, const WaveSpectrum& spectrum,
                        const SeaStateSettings& settings) {
    const double omegaN = model.naturalFrequency;
    const double omegaP = spectrum.peakFrequency;
    return settings.hasMaxFrequency ? settings.maxFrequency
                                    : kMaxFrequencyFactor * std::max(omegaP, omegaN);
}

// The peaks of the roll transfer function and of the spectrum start the panels, so that the
// adaptive halving finds the resonance however narrow it is.
std::vector<double> firstPanels(double omegaN, double omegaP, double omegaMax) {
    std::vector<double> breakpoints{0.0};
    for (const double omega : {std::min(omegaN, omegaP), std::max(omegaN, omegaP)})
        if (omega < omegaMax && omega > breakpoints.back()) breakpoints.push_back(omega);
    breakpoints.push_back(omegaMax);
    return breakpoints;
}

// The roll's spectral integrals at an equivalent damping: m0 and m2 of the roll spectrum and
// the lateral acceleration's (g + h omega^2)^2 moment. Each integral starts from the panels
// the one before ended with (the damping changes little between them), and the last is kept
// for the statistics.
struct RollIntegrals {
    const RollModel& model;
    const WaveSpectrum& spectrum;
    double height;  // h of the lateral acceleration, 0 without one
    std::vector<double> breakpoints;
    numerics::Quadrature<3> last;
    int quadratures = 0;
    int evaluations = 0;

    // sigma_phi' [rad/s] at the equivalent damping Be.
    double rollRateStd(double Be) {
        auto integrand = [&](double omega) {
            const double s = rollSpectralDensity(model, spectrum, Be, omega);
            const double w2 = omega * omega;
            const double a = kGravity + height * w2;
            return std::array<double, 3>{s, w2 * s, (a * a) * s};
        };
        last = numerics::integrate<3>(integrand, breakpoints, kSpectralTolerance, {0.0, 0.0, 0.0});
        breakpoints = last.breakpoints;
        evaluations += last.evaluations;
        ++quadratures;
        return std::sqrt(last.value[1]);
    }
};

// The s that solves s^2 (B1 + c s B2) = product, c = sqrt(8 / pi): sigma_phi' on the model
// that sigma_phi'^2 Be is constant; 0 when the product is not a finite number above 0.
double nextOnModel(double product, double B1, double B2) {
    const double c = kGaussianQuadratic;
    if (!(product > 0.0 && std::isfinite(product))) return 0.0;
    // A bound, not the root: pow rather than cbrt, whose last bit is the C library's.
    double hi = B2 > 0.0 ? std::pow(product / (c * B2), 1.0 / 3.0) * 1.0000001
                         : std::sqrt(product / B1);
    if (B1 > 0.0) hi = std::min(hi, std::sqrt(product / B1));
    return numerics::findRoot([&](double x) { return (x * x) * (B1 + (c * x) * B2) - product; },
                              0.0, hi, -product, (hi * hi) * (B1 + (c * hi) * B2) - product, 1e-15)
        .x;
}

// sigma_phi'^2 Be for a roll spectrum that is all resonance: pi (C r)^2 S_alpha(omega_n) / I,
// the white-noise response.
double whiteNoiseProduct(const RollModel& model, const WaveSpectrum& spectrum) {
    const double omegaN = model.naturalFrequency;
    const double r = model.waveSlopeCoefficient;
    const double kn = (omegaN * omegaN) / kGravity;
    return ((kPi * ((model.restoring * r) * (model.restoring * r))) *
            ((kn * kn) * spectralDensity(spectrum, omegaN))) /
           model.rollInertia;
}

struct Linearisation {
    double damping = 0.0;  // Be [N m s/rad] of the last quadrature
    bool converged = false;
};

// The fixed point sigma' = sigma_phi'(B1 + c sigma' B2), c = sqrt(8 / pi), solved for s
// = sigma' as the root of F(s) = sigma_phi'(B1 + c s B2) - s, which falls with s. For a
// roll spectrum dominated by its resonance, sigma_phi'^2 Be is nearly constant (exactly
// pi (C r)^2 S_alpha(omega_n) / I for white noise), so solving s^2 (B1 + c s B2) = that
// product gives the first s without a quadrature, and the next from each quadrature;
// once two points of F are known, secant steps within the bracket of signs seen so far
// take over (superlinear, where the product's steps only contract by its small
// relative change). A step outside the bracket halves it instead. A linear damping needs
// one quadrature.
Linearisation solveLinearisation(const RollModel& model, const WaveSpectrum& spectrum,
                                 RollIntegrals& integrals) {
    const double B1 = model.linearDamping, B2 = model.quadraticDamping;
    const double c = kGaussianQuadratic;
    Linearisation fixedPoint;
    double s = B2 > 0.0 ? nextOnModel(whiteNoiseProduct(model, spectrum), B1, B2) : 0.0;
    double Be = B1 + c * s * B2;
    bool onCurve = Be > 0.0;  // Be = B1 + c s B2, not a guess
    if (!onCurve) Be = 0.05 * model.criticalDamping;
    double lo = 0.0, hi = std::numeric_limits<double>::infinity();
    bool hasPrevious = false;
    double sPrevious = 0.0, fPrevious = 0.0;
    for (;;) {
        const double t = integrals.rollRateStd(Be);
        if (B2 == 0.0) {
            fixedPoint.converged = true;
            break;
        }
        if (!(std::isfinite(t) && t > 0.0)) break;
        double f = 0.0;
        if (onCurve) {
            f = t - s;
            if (std::fabs(f) <= kLinearisationTolerance * t) {
                fixedPoint.converged = true;
                break;
            }
            (f > 0.0 ? lo : hi) = s;
        }
        if (integrals.quadratures >= kMostLinearisationIterations) break;
        double next = nextOnModel((t * t) * Be, B1, B2);
        if (onCurve && hasPrevious && f != fPrevious) {
            const double secant = s - f * ((s - sPrevious) / (f - fPrevious));
            if (secant > lo && secant < hi) next = secant;
        }
        if (!(next > lo && next < hi) && std::isfinite(hi)) next = 0.5 * (lo + hi);
        if (onCurve) {
            hasPrevious = true;
            sPrevious = s;
            fPrevious = f;
        }
        s = next;
        Be = B1 + c * s * B2;
        onCurve = true;
    }
    fixedPoint.damping = Be;
    return fixedPoint;
}

// The statistics of the linearised roll from the last quadrature's moments at the damping
// Be; returns the number of roll cycles N = D / Tz_phi, which the warnings weigh.
double setRollStatistics(SeaStateResult& result, const numerics::Quadrature<3>& q, double Be,
                         const RollModel& model, const SeaStateSettings& settings) {
    const double m0 = q.value[0], m2 = q.value[1], mLateral = q.value[2];
    const double sigma = std::sqrt(m0);
    result.equivalentLinearDamping = Be;
    result.dampingRatio = Be / model.criticalDamping;
    result.rollStdDeg = sigma * kDegreesPerRadian;
    result.rollRateStdDegS = std::sqrt(m2) * kDegreesPerRadian;
    result.significantRollAmplitudeDeg = 2.0 * result.rollStdDeg;
    result.rollZeroCrossingPeriod = 2.0 * kPi * std::sqrt(m0 / m2);
    const double cycles = settings.duration / result.rollZeroCrossingPeriod;
    result.mostProbableMaximumRollDeg =
        cycles > 1.0 ? result.rollStdDeg * std::sqrt(2.0 * std::log(cycles)) : kNaN;
    result.exceedanceProbability = kNaN;
    if (settings.hasRollLimit) {
        const double limit = settings.rollLimitDeg * kRadiansPerDegree;
        result.exceedanceProbability =
            -std::expm1(-cycles * std::exp(-(limit * limit) / (2.0 * m0)));
    }
    result.lateralAccelerationStd = settings.hasHeight ? std::sqrt(mLateral) : kNaN;
    // The lateral acceleration's error counts only when it is asked for.
    double reached = 0.0;
    for (std::size_t k = 0; k < (settings.hasHeight ? 3u : 2u); ++k)
        reached = std::max(reached, q.error[k] / std::fabs(q.value[k]));
    result.quadratureRelativeError = reached;
    return cycles;
}

void addLinearisationWarnings(SeaStateResult& result, bool quadratureConverged, double cycles,
                              const SeaStateSettings& settings) {
    if (!result.converged)
        result.warnings.push_back(warning(
            kResponseNotConvergedCode,
            "the stochastic linearisation did not reach a fixed point in " +
                std::to_string(result.iterations) +
                " iterations: the roll's figures are those of the last, sigma_phi' = " +
                significant(result.rollRateStdDegS, 6) + " deg/s"));
    if (!quadratureConverged)
        result.warnings.push_back(warning(
            kResponseQuadratureCode,
            "the spectral integrals reached a relative error of " +
                significant(result.quadratureRelativeError, 3) + " only, not " +
                significant(kSpectralTolerance, 3)));
    if (!(cycles > 1.0))
        result.warnings.push_back(warning(
            kResponseShortDurationCode,
            "a duration of " + shortestText(settings.duration) + " s holds " +
                significant(cycles, 3) +
                " roll cycles: too few for a most probable largest roll"));
    if (!std::isfinite(result.rollStdDeg) || !std::isfinite(result.equivalentLinearDamping))
        result.warnings.push_back(
            warning(kResponseNonFiniteCode, "the roll's standard deviation is not finite"));
}

// The nonlinear equation in time, realisation after realisation from one engine, beside the
// linearisation: the mean sigma_phi and its spread. The harmonics' bins are sized by the
// linearised damping ratio, so this runs after the statistics.
void simulateSeaState(SeaStateResult& result, const RollModel& model, const WaveSpectrum& spectrum,
                      const SeaStateSettings& settings) {
    const double omegaMax = result.maxFrequency;
    const RollEquation equation{model.rollInertia, model.linearDamping, model.quadraticDamping,
                                model.restoring, model.waveSlopeCoefficient};
    const int count = simulationHarmonics(omegaMax, model.naturalFrequency, result.dampingRatio);
    const double step = simulationStep(omegaMax, model.naturalPeriod);
    std::mt19937_64 engine(settings.seed);
    double sum = 0.0;
    for (int i = 0; i < settings.realisations; ++i) {
        const auto harmonics = synthesiseWaveSlope(spectrum, omegaMax, count, engine);
        const RollSimulation run = simulateRoll(
            equation, harmonics, step, kDiscardedNaturalPeriods * model.naturalPeriod,
            settings.duration);
        result.simulatedRollStdDegs.push_back(run.rollStd * kDegreesPerRadian);
        sum += result.simulatedRollStdDegs.back();
    }
    const double n = static_cast<double>(settings.realisations);
    result.simulatedRollStdDeg = sum / n;
    if (settings.realisations > 1) {
        double squares = 0.0;
        for (const double x : result.simulatedRollStdDegs)
            squares += (x - result.simulatedRollStdDeg) * (x - result.simulatedRollStdDeg);
        result.simulatedRollStdSpreadDeg = std::sqrt(squares / (n - 1.0));
    } else {
        result.warnings.push_back(warning(
            kResponseOneRealisationCode,
            "one simulated realisation has no spread: its sigma_phi may lie a few per cent "
            "from the sea state's"));
    }
}

}  // namespace

SeaStateResult seaStateResponse(const RollModel& model, const SeaState& seaState,
                                const SeaStateSettings& settings) {
    const WaveSpectrum spectrum = makeWaveSpectrum(seaState);
    SeaStateResult result = echoedSeaState(model, spectrum, settings);
    result.maxFrequency = spectralUpperEnd(model, spectrum, settings);

    RollIntegrals integrals{model, spectrum, settings.hasHeight ? settings.height : 0.0,
                            firstPanels(model.naturalFrequency, spectrum.peakFrequency,
                                        result.maxFrequency),
                            {}};
    const Linearisation fixedPoint = solveLinearisation(model, spectrum, integrals);
    result.converged = fixedPoint.converged;
    result.iterations = integrals.quadratures;
    result.integrandEvaluations = integrals.evaluations;

    const double cycles =
        setRollStatistics(result, integrals.last, fixedPoint.damping, model, settings);
    addLinearisationWarnings(result, integrals.last.converged, cycles, settings);

    result.simulatedRollStdDeg = kNaN;
    result.simulatedRollStdSpreadDeg = kNaN;
    if (settings.simulate) simulateSeaState(result, model, spectrum, settings);
    return result;
}

// ---------------------------------------------------------------------------------------
// Scatter tables.

std::optional<ResponseRefusal> findInvalidScatter(const std::vector<ScatterRow>& rows) {
    if (rows.empty())
        return ResponseRefusal{nameOf(ResponseInput::Occurrences), "must be given for at least one sea state"};
    double total = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScatterRow& row = rows[i];
        auto at = [&](ResponseRefusal refusal) {
            refusal.row = i + 1;
            return refusal;
        };
        if (auto refused = refusePositive(ResponseInput::SignificantWaveHeight, row.significantWaveHeight))
            return at(*refused);
        if (auto refused = refusePositive(ResponseInput::ZeroCrossingPeriod, row.zeroCrossingPeriod))
            return at(*refused);
        if (!(std::isfinite(row.occurrences) && row.occurrences >= 0.0))
            return at({nameOf(ResponseInput::Occurrences), "must be a finite number, 0 or greater"});
        total += row.occurrences;
    }
    if (!(total > 0.0 && std::isfinite(total)))
        return ResponseRefusal{nameOf(ResponseInput::Occurrences),
                               "must add up to a finite number greater than 0"};
    return std::nullopt;
}

double weightedExceedance(const std::vector<double>& probabilities,
                          const std::vector<double>& occurrences) {
    double weighted = 0.0, total = 0.0;
    for (std::size_t i = 0; i < probabilities.size() && i < occurrences.size(); ++i) {
        total += occurrences[i];
        // A state that never occurs adds nothing, whatever its probability.
        if (occurrences[i] > 0.0) weighted += occurrences[i] * probabilities[i];
    }
    return weighted / total;
}

ScatterResult scatterResponse(const RollModel& model, const std::vector<ScatterRow>& rows,
                              SpectrumKind spectrum, double gamma, const SeaStateSettings& settings) {
    ScatterResult result;
    std::vector<double> probabilities, occurrences;
    for (const ScatterRow& row : rows) {
        SeaState state;
        state.significantWaveHeight = row.significantWaveHeight;
        state.period = row.zeroCrossingPeriod;
        state.spectrum = spectrum;
        state.gamma = gamma;
        result.states.push_back(seaStateResponse(model, state, settings));
        probabilities.push_back(result.states.back().exceedanceProbability);
        occurrences.push_back(row.occurrences);
        result.totalOccurrences += row.occurrences;
    }
    result.exceedanceProbability =
        settings.hasRollLimit ? weightedExceedance(probabilities, occurrences) : kNaN;
    return result;
}

// ---------------------------------------------------------------------------------------
// Simulation.

double unitDouble(std::mt19937_64& engine) {
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

std::vector<WaveSlopeHarmonic> synthesiseWaveSlope(const WaveSpectrum& spectrum, double maxFrequency,
                                                   int count, std::mt19937_64& engine) {
    std::vector<WaveSlopeHarmonic> harmonics;
    harmonics.reserve(static_cast<std::size_t>(count));
    const double width = maxFrequency / count;
    for (int j = 0; j < count; ++j) {
        WaveSlopeHarmonic harmonic;
        harmonic.frequency = width * (j + unitDouble(engine));
        harmonic.phase = 2.0 * kPi * unitDouble(engine);
        const double omega = harmonic.frequency;
        const double k = (omega * omega) / kGravity;
        const double slope = (k * k) * spectralDensity(spectrum, omega);
        harmonic.amplitude = std::sqrt((2.0 * slope) * width);
        harmonics.push_back(harmonic);
    }
    return harmonics;
}

std::vector<double> firstSimulatedRecord(const RollModel& model, const SeaState& seaState,
                                         const SeaStateSettings& settings, const SeaStateResult& result) {
    if (!settings.simulate) return {};
    const WaveSpectrum spectrum = makeWaveSpectrum(seaState);
    const RollEquation equation{model.rollInertia, model.linearDamping, model.quadraticDamping, model.restoring,
                                model.waveSlopeCoefficient};
    std::mt19937_64 engine(settings.seed);
    const auto harmonics = synthesiseWaveSlope(
        spectrum, result.maxFrequency,
        simulationHarmonics(result.maxFrequency, model.naturalFrequency, result.dampingRatio), engine);
    return simulateRoll(equation, harmonics, simulationStep(result.maxFrequency, model.naturalPeriod),
                        kDiscardedNaturalPeriods * model.naturalPeriod, settings.duration, true)
        .roll;
}

double simulationStep(double maxFrequency, double naturalPeriod) {
    return std::min(naturalPeriod, 2.0 * kPi / maxFrequency) / kStepsPerShortestPeriod;
}

int simulationHarmonics(double maxFrequency, double naturalFrequency, double dampingRatio) {
    const double bins = std::ceil(maxFrequency / (0.25 * dampingRatio * naturalFrequency));
    if (!(bins < kMostHarmonics)) return kMostHarmonics;  // NaN too
    return std::max(kFewestHarmonics, static_cast<int>(bins));
}

RollSimulation simulateRoll(const RollEquation& equation,
                            const std::vector<WaveSlopeHarmonic>& harmonics, double step,
                            double discard, double duration, bool keepRecord) {
    RollSimulation simulation;
    simulation.step = step;
    const auto discarded = static_cast<std::size_t>(std::ceil(discard / step));
    const auto kept = static_cast<std::size_t>(std::ceil(duration / step));
    const std::size_t steps = discarded + kept;
    // The wave slope at every half step, summed harmonic by harmonic in blocks of time: each
    // harmonic starts a block from its exact cosine and sine and turns by a fixed rotation
    // from sample to sample, so no cosine is evaluated per sample and the rounding of the
    // rotations cannot accumulate over more than a block.
    const std::size_t samples = 2 * steps + 1;
    std::vector<double> slope(samples, 0.0);
    constexpr std::size_t kBlock = 2048;
    const double half = 0.5 * step;
    for (std::size_t start = 0; start < samples; start += kBlock) {
        const std::size_t end = std::min(samples, start + kBlock);
        const double t0 = static_cast<double>(start) * half;
        for (const WaveSlopeHarmonic& harmonic : harmonics) {
            const double angle = harmonic.frequency * t0 + harmonic.phase;
            double re = harmonic.amplitude * std::cos(angle);
            double im = harmonic.amplitude * std::sin(angle);
            const double cr = std::cos(harmonic.frequency * half);
            const double ci = std::sin(harmonic.frequency * half);
            for (std::size_t m = start; m < end; ++m) {
                slope[m] += re;
                const double next = re * cr - im * ci;
                im = re * ci + im * cr;
                re = next;
            }
        }
    }
    // phi'' = (C r alpha - B1 phi' - B2 phi' |phi'| - C phi) / I, by classical RK4.
    const double I = equation.inertia;
    const double a = equation.linearDamping / I;
    const double b = equation.quadraticDamping / I;
    const double w2 = equation.restoring / I;
    const double f = (equation.restoring * equation.waveSlopeCoefficient) / I;
    auto acceleration = [&](double alpha, double phi, double rate) {
        return ((f * alpha - a * rate) - (b * rate) * std::fabs(rate)) - w2 * phi;
    };
    double phi = 0.0, rate = 0.0, squares = 0.0;
    if (keepRecord) simulation.roll.reserve(kept);
    for (std::size_t n = 0; n < steps; ++n) {
        const double a0 = slope[2 * n], a1 = slope[2 * n + 1], a2 = slope[2 * n + 2];
        const double k1p = rate, k1r = acceleration(a0, phi, rate);
        const double k2p = rate + half * k1r, k2r = acceleration(a1, phi + half * k1p, rate + half * k1r);
        const double k3p = rate + half * k2r, k3r = acceleration(a1, phi + half * k2p, rate + half * k2r);
        const double k4p = rate + step * k3r, k4r = acceleration(a2, phi + step * k3p, rate + step * k3r);
        phi += (step / 6.0) * (((k1p + 2.0 * k2p) + 2.0 * k3p) + k4p);
        rate += (step / 6.0) * (((k1r + 2.0 * k2r) + 2.0 * k3r) + k4r);
        if (n + 1 > discarded) {
            squares += phi * phi;
            ++simulation.samples;
            if (keepRecord) simulation.roll.push_back(phi);
        }
    }
    simulation.rollStd = std::sqrt(squares / static_cast<double>(simulation.samples));
    return simulation;
}

bool seaStateKeyShown(const SeaStateKey& key, const SeaStateSettings& settings) {
    if (key.value != SeaStateValue::Optional) return true;
    if (key.field == &SeaStateResult::exceedanceProbability) return settings.hasRollLimit;
    if (key.field == &SeaStateResult::lateralAccelerationStd) return settings.hasHeight;
    return settings.simulate;
}

}  // namespace rolldamp
