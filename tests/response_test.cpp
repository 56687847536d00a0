// The roll response against independent figures: closed forms worked out by hand, and
// integrals, roots and records computed by Boost.Math and Boost.Odeint (header-only,
// libboost-dev), which the library does not use.

#include "rolldamp/response.h"
#include "damping/response_numerics.h"

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/numeric/odeint.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/named_ships.h"

namespace {

using namespace rolldamp;

// Exact π from the standard library, used for the hand-worked closed forms; the method's own
// truncated 2π is kept apart in kMethodTwoPi.
constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Multiplies a value in degrees to give radians; results are reported in degrees and compared in
// radians against the Boost figures.
constexpr double kDeg = kPi / 180.0;
// The method's constants, as the library takes them (rolldamp/damping.h).
const double kG = static_cast<double>(9.81f);
// 6.28318f widened to double, not 2π: wave frequencies must be formed as w = kMethodTwoPi / T,
// like kG below, or the expected values drift from the library's doubles in the last digits.
const double kMethodTwoPi = static_cast<double>(6.28318f);

// Boost's adaptive 61-point Gauss-Kronrod, to a relative 1e-12.
template <typename F>
double boostIntegral(F f, double from, double to) {
    // Receives Boost's error estimate; only the value is returned, and the depth limit of 12 caps
    // how many times an interval is halved.
    double error = 0.0;
    return boost::math::quadrature::gauss_kronrod<double, 61>::integrate(f, from, to, 12, 1e-12, &error);
}

// The shared reference hull with a chosen metacentric height; 1.5 when none is given, and a
// negative one is used to provoke a refusal.
ResponseShip referenceShip(double gm = 1.5) {
    ResponseShip ship;
    ship.ship.particulars = referenceHull();
    ship.ship.metacentricHeight = gm;
    return ship;
}

// Returns a modified copy, so callers can write withCoefficients(referenceShip(), ...) inline and
// the measured pair replaces the method's fitted damping.
ResponseShip withCoefficients(ResponseShip ship, double B1, double B2) {
    ship.hasDampingCoefficients = true;
    ship.linearDamping = B1;
    ship.quadraticDamping = B2;
    return ship;
}

// Linear scan by code only; the warning's text is not compared, so a test passes whatever wording
// the library uses.
bool hasWarning(const std::vector<ResponseWarning>& warnings, std::string_view code) {
    for (const ResponseWarning& w : warnings)
        if (w.code == code) return true;
    return false;
}

// A refusal as expected: none for an empty name; else the whole name and reason.
void expectRefusal(const std::optional<ResponseRefusal>& refusal, std::string_view name,
                   std::string_view reason, const char* what) {
    // An empty name means the input must be accepted. The message after << is built only when the
    // check fails, that is only when a refusal exists, so refusal-> is not reached on the passing
    // path.
    if (name.empty()) {
        EXPECT_FALSE(refusal) << what << ": " << refusal->name << " " << refusal->reason;
        return;
    }
    // ASSERT stops this helper here, so the name and reason below are never read from an empty
    // optional.
    ASSERT_TRUE(refusal) << what;
    EXPECT_EQ(refusal->name, name) << what;
    EXPECT_EQ(refusal->reason, reason) << what;
}

// ---------------------------------------------------------------------------------------
// The numerical tools.

TEST(ResponseNumerics, KronrodPanelIntegratesPolynomialsUpToDegree22Exactly) {
    // integral of x^k over [0, 1] = 1 / (k + 1); the embedded Gauss rule is exact to
    // degree 13 only, so the error estimate is 0 up to there and not beyond.
    for (int k = 0; k <= 22; ++k) {
        // The panel integrates a vector of functions together; one component suffices here, so the
        // array has size 1.
        auto f = [k](double x) { return std::array<double, 1>{std::pow(x, k)}; };
        // A single panel, no subdivision: the value must be exact up to degree 22, and the error
        // estimate must show where the embedded Gauss rule stops being exact.
        const auto panel = numerics::kronrodPanel<1>(f, 0.0, 1.0);
        // 2e-16 is about one unit in the last place of values up to 1, so exactness here means
        // rounding only.
        EXPECT_NEAR(panel.value[0], 1.0 / (k + 1), 2e-16) << "x^" << k;
        if (k <= 13)
            EXPECT_LT(panel.error[0], 1e-16) << "x^" << k;
        else
            EXPECT_GT(panel.error[0], 1e-16) << "x^" << k;
    }
}

// The two components share one subdivision: the peak forces refinement around 0.5, and the smooth
// x must come out just as exact on the same panels.
TEST(ResponseNumerics, AdaptiveQuadratureResolvesANarrowPeak) {
    // A Lorentzian of half-width eps, like a lightly damped resonance: the integral over
    // [0, 1] about 0.5 is 2 atan(0.5 / eps), worked out by hand.
    for (const double eps : {1e-2, 1e-4, 1e-6}) {
        // Half-width eps at x = 0.5; for eps = 1e-2 the exact integral is 2 atan(50) ≈ 3.1016, and
        // as eps falls it tends to π, with nearly all of it inside a width of a few eps.
        auto f = [eps](double x) {
            return std::array<double, 2>{eps / ((x - 0.5) * (x - 0.5) + eps * eps), x};
        };
        // Relative tolerance 1e-10 over [0, 1].
        const auto q = numerics::integrate<2>(f, {0.0, 1.0}, 1e-10, {0.0, 0.0});
        EXPECT_TRUE(q.converged) << eps;
        // Checked relative to the value, because the value stays near π while the peak narrows by
        // four orders.
        EXPECT_NEAR(q.value[0], 2.0 * std::atan(0.5 / eps), 1e-9 * q.value[0]) << eps;
        EXPECT_NEAR(q.value[1], 0.5, 1e-14) << eps;
        // The reported error must itself meet the tolerance, not only the true error.
        EXPECT_LE(q.error[0], 1e-10 * q.value[0]) << eps;
    }
}

// The page's WebAssembly build and the native programs must give the same doubles, and
// std::hypot is the C library's (glibc's and musl's differ in the last bit): the library's
// own is checked against it, within 2 units in the last place.
TEST(ResponseNumerics, HypotenuseIsStdHypotWithinTwoUlpsAndKeepsItsSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
    };
    // Cases chosen to break a naive sqrt(x² + y²): 1e300 squared overflows, the 1e-310 and 5e-324
    // subnormals underflow to 0 when squared, 1e-20 vanishes beside 1, mixed signs, a signed zero,
    // and two nearly equal large values.
    const Case cases[] = {{3.0, 4.0},      {-3.0, 4.0},     {4.0, -3.0},         {1e300, 1e300},
                          {1e-310, 3e-310}, {5e-324, 5e-324}, {1.0, 1e-20},       {2.1e9, 7.3e7},
                          {0.0, -2.5},      {-0.0, 0.0},     {6.02e23, 6.02e23 * (1 + 1e-15)}};
    for (const Case& c : cases) {
        const double expected = std::hypot(c.x, c.y);
        const double got = numerics::hypotenuse(c.x, c.y);
        // One ulp is measured upward from the std::hypot result, and the library's value may be
        // off by at most two of them either way.
        EXPECT_LE(std::fabs(got - expected), 2.0 * (std::nextafter(expected, inf) - expected))
            << c.x << ", " << c.y << ": " << got << " against " << expected;
    }
    // A Pythagorean triple must come out exactly, not merely within 2 ulps.
    EXPECT_EQ(numerics::hypotenuse(3.0, 4.0), 5.0);
    // Infinity wins over NaN in either order, as the C library defines hypot; a plain formula
    // would give NaN here.
    EXPECT_EQ(numerics::hypotenuse(inf, nan), inf);
    EXPECT_EQ(numerics::hypotenuse(nan, -inf), inf);
    // With no infinity present, NaN must propagate from either argument.
    EXPECT_TRUE(std::isnan(numerics::hypotenuse(nan, 1.0)));
    EXPECT_TRUE(std::isnan(numerics::hypotenuse(1.0, nan)));
}

// Each case is bracketed by [a, b] with a sign change, or a zero at an end; the comparison root is
// a closed form, not a solver's output.
TEST(ResponseNumerics, BrentFindsRootsOfKnownValue) {
    struct Case {
        const char* what;
        double (*f)(double);
        // Ends of the bracket and the exact root.
        double a, b, root;  // worked out by hand
    };
    // 0.1^9 = 1e-9, so the flat case has its root at 0.1 while f barely rises from -1e-9 near 0,
    // which stalls secant steps. The step case has no zero, only a sign change at 0.3, which only
    // bisection finds.
    const Case cases[] = {
        {"cube root of 2", [](double x) { return x * x * x - 2.0; }, 0.0, 2.0, std::cbrt(2.0)},
        {"ln 3", [](double x) { return std::exp(x) - 3.0; }, -5.0, 5.0, std::log(3.0)},
        {"a root at an end", [](double x) { return x - 1.0; }, 1.0, 4.0, 1.0},
        {"a step (bisection only)", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0.0, 1.0, 0.3},
        {"a flat start", [](double x) { return std::pow(x, 9) - 1e-9; }, 0.0, 1.0, 0.1},
    };
    for (const Case& c : cases) {
        // The end values are passed in by the caller, so the solver need not evaluate them again;
        // tolerance 1e-14, and 1e-300 as the last argument.
        const auto root = numerics::findRoot(c.f, c.a, c.b, c.f(c.a), c.f(c.b), 1e-14, 1e-300);
        EXPECT_TRUE(root.converged) << c.what;
        // The tolerance scales with the root only above 1, so roots below 1, such as 0.1 and ln 3,
        // are held to an absolute 1e-13.
        EXPECT_NEAR(root.x, c.root, 1e-13 * std::max(1.0, c.root)) << c.what;
        // Never much worse than bisection's 60 halvings of the bracket.
        EXPECT_LE(root.evaluations, 65) << c.what;
    }
}

// At resonance with falling damping two amplitudes balance; the solver must report both and return
// the larger, with the damping taken at that larger amplitude.
TEST(ResponseNumerics, BalanceWithFallingDampingFindsBothRootsAndKeepsTheLarger) {
    // At resonance with Be = B0 / (1 + (phi / phi0)^2) the balance phi Be omega = M is the
    // quadratic (M / phi0^2) phi^2 - B0 omega phi + M = 0: two roots, worked out by hand.
    const double B0 = 4.0, phi0 = 0.2, omega = 0.5, M = 0.15, C = 10.0, I = C / (omega * omega);
    auto damping = [&](double phi) { return B0 / (1.0 + (phi / phi0) * (phi / phi0)); };
    // Numbers by hand: a = 0.15 / 0.04 = 3.75, b = -2; the discriminant is 4 - 2.25 = 1.75, so the
    // roots are (2 ± 1.3229) / 7.5, about 0.4431 and 0.0903, both below the π/2 passed to the
    // solver.
    const double a = M / (phi0 * phi0), b = -B0 * omega;
    const double larger = (-b + std::sqrt(b * b - 4.0 * a * M)) / (2.0 * a);
    const auto balance = numerics::solveBalance(damping, M, C, I, omega, kPi / 2.0);
    // Two roots inside the searched range, as the quadratic predicts.
    EXPECT_EQ(balance.roots, 2);
    EXPECT_NEAR(balance.amplitude, larger, 1e-12 * larger);
    EXPECT_NEAR(balance.damping, damping(larger), 1e-12 * damping(larger));
}

// ---------------------------------------------------------------------------------------
// The ship.

TEST(ResponseShipModel, RestoringInertiaAndCoefficientsAreRolldampFitsDoubles) {
    // Both ways of getting the natural period, given and derived, must reach the same doubles as
    // the fit.
    for (const bool givenPeriod : {false, true}) {
        ResponseShip ship = referenceShip();
        ship.ship.hasNaturalPeriod = givenPeriod;
        ship.ship.naturalPeriod = 11.5;
        // A non-zero speed so the speed-dependent parts of the fit are exercised.
        ship.ship.particulars.speed = 3.0;
        const RollModel model = prepareRollModel(ship);
        const FitResult fit = fitRollDamping(ship.ship);
        // EXPECT_EQ, not NEAR: the response model must reuse the fit's computation bit for bit, so
        // any change of operation order in either path shows here.
        EXPECT_EQ(model.naturalPeriod, fit.naturalPeriod);
        EXPECT_EQ(model.naturalFrequency, fit.naturalFrequency);
        EXPECT_EQ(model.restoring, fit.restoring);
        EXPECT_EQ(model.rollInertia, fit.rollInertia);
        EXPECT_EQ(model.criticalDamping, fit.criticalDamping);
        EXPECT_EQ(model.linearDamping, fit.linearDamping);
        EXPECT_EQ(model.quadraticDamping, fit.quadraticDamping);
        // r = 0.73 - 0.6 OG/d by hand for OG/d = -0.3.
        EXPECT_DOUBLE_EQ(model.waveSlopeCoefficient, 0.91);
        // The reference hull's r of 0.91 lies inside [0, 1], so no slope warning.
        EXPECT_TRUE(model.warnings.empty());
    }
}

// The wave slope coefficient r, given or derived as 0.73 - 0.6 OG/d, must be warned about only
// outside the closed range [0, 1].
TEST(ResponseShipModel, SlopeCoefficientOutsideZeroToOneIsFlagged) {
    struct Case {
        bool given;
        double r;
        double OGOverD;
        bool flagged;
    };
    // 0.73 - 0.6 (-0.5) = 1.03 by hand.
    const Case cases[] = {{false, 0.0, -0.5, true}, {false, 0.0, 0.2, false}, {true, 1.2, 0.0, true},
                          {true, -0.1, 0.0, true},  {true, 1.0, 0.0, false},  {true, 0.0, 0.0, false}};
    for (const Case& c : cases) {
        // Damping coefficients are given, so the warning is the only thing under test and the
        // method's damping plays no part.
        ResponseShip ship = withCoefficients(referenceShip(), 1e6, 1e7);
        ship.ship.particulars.OGOverD = c.OGOverD;
        ship.hasWaveSlopeCoefficient = c.given;
        ship.waveSlopeCoefficient = c.r;
        const RollModel model = prepareRollModel(ship);
        EXPECT_EQ(hasWarning(model.warnings, kResponseSlopeCoefficientCode), c.flagged)
            << c.r << " " << c.OGOverD;
    }
}

// ---------------------------------------------------------------------------------------
// Regular waves.

// The balance phi^2 ((C - I w^2)^2 + (B1 w + (8/(3 pi)) w^2 B2 phi)^2) = M^2 solved by Boost's
// TOMS 748 over the undamped bound.
double boostBalance(double C, double I, double w, double B1, double B2, double M) {
    // The undamped detuning; zero exactly at resonance.
    const double detune = C - I * w * w;
    // g(0) = -M² < 0, and at phi = M / |detune| the detune term alone gives M², so g ≥ 0 there:
    // the bracket [0, top] always holds a sign change when detune ≠ 0.
    auto g = [&](double phi) {
        const double Be = B1 + 8.0 / (3.0 * kPi) * w * phi * B2;
        return phi * phi * (detune * detune + Be * w * Be * w) - M * M;
    };
    // At exact resonance there is no undamped bound, so 10 radians is taken as the top of the
    // bracket.
    double top = detune != 0.0 ? M / std::fabs(detune) : 10.0;
    std::uintmax_t iterations = 200;
    // TOMS 748 to 50 bits of agreement, at most 200 iterations; the midpoint of the final bracket
    // is returned.
    const auto bracket = boost::math::tools::toms748_solve(
        g, 0.0, top, boost::math::tools::eps_tolerance<double>(50), iterations);
    return 0.5 * (bracket.first + bracket.second);
}

TEST(RegularWaves, AmplitudeWithTwoCoefficientsSolvesTheBalance) {
    // The fitted model supplies the ship's own B1 and B2, used to build realistic coefficient
    // pairs.
    const RollModel fitted = prepareRollModel(referenceShip());
    struct Case {
        double B1, B2;
    };
    // B1 = 0 makes the balance a quadratic in phi^2, solved by hand below; the others by
    // Boost. The method's own B1 and B2 of the ship too.
    const Case cases[] = {{0.0, fitted.quadraticDamping},
                          {fitted.linearDamping, 0.0},
                          {fitted.linearDamping, fitted.quadraticDamping},
                          {10.0 * fitted.linearDamping, 10.0 * fitted.quadraticDamping}};
    // Each pair replaces the method's damping; a given pair means the balance is the closed
    // equation above, with no call into the method.
    for (const Case& c : cases) {
        const RollModel model = prepareRollModel(withCoefficients(referenceShip(), c.B1, c.B2));
        const double Tn = model.naturalPeriod;
        // Periods from well below to well above resonance, including resonance itself.
        for (const double period : {0.5 * Tn, 0.9 * Tn, Tn, 1.1 * Tn, 2.0 * Tn}) {
            const double H = 0.5;
            const RegularWaveRow row = regularWaveRow(model, period, H, true, 10.0);
            // The frequency uses the method's 2π and g, and k is the deep-water wave number w² /
            // g.
            const double w = kMethodTwoPi / period, k = w * w / kG;
            // The moment is r times the wave slope amplitude kH/2 times the restoring coefficient.
            const double M = model.waveSlopeCoefficient * (k * H / 2.0) * model.restoring;
            const double C = model.restoring, I = model.rollInertia;
            double expected;
            if (c.B1 == 0.0) {
                // With B1 = 0, Be w = (8/3π) w² B2 phi, so the balance is a x² + b x - M² = 0 in x
                // = phi². The positive root is written as 2M² / (b + sqrt(b² + 4aM²)) rather than
                // with -b + sqrt(...), which would lose digits by cancellation when 4aM² is small
                // beside b².
                const double a = std::pow(8.0 / (3.0 * kPi) * w * w * c.B2, 2);
                const double b = std::pow(C - I * w * w, 2);
                const double x = 2.0 * M * M / (b + std::sqrt(b * b + 4.0 * a * M * M));
                expected = std::sqrt(x);
            } else {
                expected = boostBalance(C, I, w, c.B1, c.B2, M);
            }
            SCOPED_TRACE(testing::Message() << "B1 " << c.B1 << " B2 " << c.B2 << " T " << period);
            // The library reports degrees; converted back to radians and compared to 1e-11
            // relative.
            EXPECT_NEAR(row.rollAmplitudeDeg * kDeg, expected, 1e-11 * expected);
            // With non-negative B1 and B2 the left side grows with phi, so exactly one root is
            // expected.
            EXPECT_EQ(row.roots, 1);
            // Given coefficients mean the method's damping is never evaluated.
            EXPECT_EQ(row.methodEvaluations, 0);
            EXPECT_NEAR(row.waveSlopeDeg * kDeg, k * H / 2.0, 1e-15);
            // Algebra: H / (2π/k) times 2π / kMethodTwoPi reduces to H kMethodTwoPi / (g T²), the
            // height over a wave length formed with the method's 2π throughout.
            EXPECT_NEAR(row.steepness, H / (2.0 * kPi / k) * (2.0 * kPi / kMethodTwoPi), 1e-15);
            const double Be = c.B1 + 8.0 / (3.0 * kPi) * w * expected * c.B2;
            // Be at the solved amplitude, from the same equivalent linearisation used in the
            // balance.
            EXPECT_NEAR(row.equivalentDamping, Be, 1e-10 * Be);
            EXPECT_NEAR(row.dampingRatio, Be / (2.0 * I * model.naturalFrequency), 1e-10 * row.dampingRatio);
            // Magnification is the roll amplitude over the static heel r kH/2 that the wave slope
            // alone would give.
            EXPECT_NEAR(row.magnification, expected / (model.waveSlopeCoefficient * k * H / 2.0),
                        1e-10 * row.magnification);
            // The 10 passed to regularWaveRow above is the height h in (g + h w²) phi.
            EXPECT_NEAR(row.lateralAcceleration, (kG + 10.0 * w * w) * expected, 1e-10 * row.lateralAcceleration);
            EXPECT_TRUE(row.warnings.empty());
        }
    }
}

// With the method's damping, B44 depends on the amplitude, so each row is checked by recomputing
// B44 at the reported amplitude and confirming the balance closes there.
TEST(RegularWaves, AmplitudeWithTheMethodsDampingBalancesItsB44) {
    // Slow speed included, so the speed terms count; a steepness so the height varies.
    ResponseShip ship = referenceShip();
    // A speed of 2 brings the speed-dependent terms of the damping into play.
    ship.ship.particulars.speed = 2.0;
    const RollModel model = prepareRollModel(ship);
    RegularWaves waves;
    waves.bySteepness = true;
    // Fixed steepness 1/40, so the wave height grows with the wave length across the periods.
    waves.steepness = 1.0 / 40.0;
    // Steps of 0.5 are exact in binary, so the loop gives exactly 53 periods, 4 to 30.
    for (double T = 4.0; T <= 30.0; T += 0.5) waves.periods.push_back(T);
    const RegularWaveResult result = regularWaveResponse(model, waves);
    ASSERT_EQ(result.rows.size(), waves.periods.size());
    for (const RegularWaveRow& row : result.rows) {
        SCOPED_TRACE(row.wavePeriod);
        ASSERT_TRUE(std::isfinite(row.rollAmplitudeDeg));
        // The hull's particulars at this row's wave period and roll amplitude feed the damping
        // method directly, bypassing the response code.
        Particulars p = ship.ship.particulars;
        p.Tw = row.wavePeriod;
        p.phiDeg = row.rollAmplitudeDeg;
        const double B44 = dimensionalDamping(rollDamping(p).B44HAT, p, deriveParticulars(p));
        const double w = kMethodTwoPi / row.wavePeriod;
        const double phi = row.rollAmplitudeDeg * kDeg;
        const double M = model.waveSlopeCoefficient * (row.waveSlopeDeg * kDeg) * model.restoring;
        const double left = phi * std::hypot(model.restoring - model.rollInertia * w * w, B44 * w);
        EXPECT_NEAR(left, M, 1e-9 * M);
        EXPECT_NEAR(row.equivalentDamping, B44, 1e-9 * B44);
        EXPECT_NEAR(row.steepness, 1.0 / 40.0, 1e-15);
        // The method's damping had to be evaluated, at least once, to solve each row.
        EXPECT_GT(row.methodEvaluations, 0);
    }
}

// B1 = 1 and no B2 at resonance in a 5 m wave: the balance phi B1 w = M needs an amplitude far
// beyond π/2, so no root lies below ninety degrees.
TEST(RegularWaves, NoSteadyRollBelowNinetyDegreesIsAWarningNotANumber) {
    // Almost no damping at resonance in a steep wave.
    const RollModel model = prepareRollModel(withCoefficients(referenceShip(), 1.0, 0.0));
    const RegularWaveRow row = regularWaveRow(model, model.naturalPeriod, 5.0, false, 0.0);
    EXPECT_EQ(row.roots, 0);
    // The amplitude is reported as NaN with a warning, not as a number.
    EXPECT_TRUE(std::isnan(row.rollAmplitudeDeg));
    EXPECT_TRUE(hasWarning(row.warnings, kResponseNoSteadyRollCode));
    // Quantities derived from the amplitude are NaN too.
    EXPECT_TRUE(std::isnan(row.lateralAcceleration));
}

TEST(RegularWaves, RefusalsNameTheInput) {
    struct Case {
        const char* what;
        std::vector<double> periods;
        bool bySteepness;
        double value;
        double height;
        // A zero height means none given, since hasHeight is set from it below.
        const char* name;  // empty: accepted
        const char* reason;
    };
    // The shared reason text for positive-number fields.
    const char* positive = "must be a finite number greater than 0";
    // Steepness is refused at exactly 1/7 but accepted at 0.1428, so the limit is strict; the
    // breaking height is caught at the second period even though the first is fine.
    const Case cases[] = {
        {"accepted", {5.0, 10.0}, false, 2.0, 3.0, "", ""},
        {"no period", {}, false, 2.0, 0.0, "wave-period", "must be at least one period"},
        {"zero period", {5.0, 0.0}, false, 2.0, 0.0, "wave-period", positive},
        {"NaN period", {kNaN}, false, 2.0, 0.0, "wave-period", positive},
        {"infinite period", {kInf}, false, 2.0, 0.0, "wave-period", positive},
        {"negative height", {5.0}, false, -1.0, 0.0, "wave-height", positive},
        {"NaN height", {5.0}, false, kNaN, 0.0, "wave-height", positive},
        // lambda = g T^2 / 2 pi = 15.6 m at 3.16 s: 2.3 m is steeper than 1/7.
        {"breaking height", {10.0, 3.16}, false, 2.3, 0.0, "wave-height",
         "must be below 1/7 of the wave length at every period (a steeper wave breaks)"},
        {"steepness 1/7", {5.0}, true, 1.0 / 7.0, 0.0, "steepness",
         "must be a finite number greater than 0 and below 1/7 (a steeper wave breaks)"},
        {"steepness 0", {5.0}, true, 0.0, 0.0, "steepness",
         "must be a finite number greater than 0 and below 1/7 (a steeper wave breaks)"},
        {"steepness below 1/7", {5.0}, true, 0.1428, 0.0, "", ""},
        {"infinite height above the axis", {5.0}, false, 1.0, kInf, "height", "must be a finite number"},
    };
    for (const Case& c : cases) {
        RegularWaves waves;
        waves.periods = c.periods;
        waves.bySteepness = c.bySteepness;
        (c.bySteepness ? waves.steepness : waves.waveHeight) = c.value;
        // Zero in the table stands for no height given; any other value, infinity included, is
        // passed on to be checked.
        waves.hasHeight = c.height != 0.0;
        waves.height = c.height;
        const auto refusal = findInvalidRegularWaves(waves);
        expectRefusal(refusal, c.name, c.reason, c.what);
    }
}

// ---------------------------------------------------------------------------------------
// Spectra.

// The two-parameter spectrum as the reference writes it in Hs and Tz.
double twoParameter(double Hs, double Tz, double w) {
    // With B = 16π³ / Tz⁴ this is (Hs²/4)(B/4π)·... ; its zeroth moment is Hs²/16 and its peak
    // lies where w⁴ = 4B/5, which the tests below use.
    return 4.0 * std::pow(kPi, 3) * Hs * Hs / (std::pow(Tz, 4) * std::pow(w, 5)) *
           std::exp(-16.0 * std::pow(kPi, 3) / (std::pow(Tz, 4) * std::pow(w, 4)));
}

TEST(Spectra, TwoParameterMomentsAreHsAndTz) {
    // Three periods spanning short to long seas, each with Hs = 3.
    for (const double Tz : {4.0, 8.0, 13.0}) {
        SeaState state;
        state.significantWaveHeight = 3.0;
        state.period = Tz;
        const WaveSpectrum spectrum = makeWaveSpectrum(state);
        // The library's density must match the reference formula at points on both sides of the
        // peak.
        for (const double w : {0.3, 0.6, 0.9, 1.5, 3.0})
            EXPECT_NEAR(spectralDensity(spectrum, w), twoParameter(3.0, Tz, w),
                        1e-12 * twoParameter(3.0, Tz, w));
        const SpectralMoments m = spectralMoments(spectrum);
        // m0 = Hs² / 16 = 9/16 for Hs = 3.
        EXPECT_NEAR(m.m0, 9.0 / 16.0, 1e-13);
        // The mean zero-crossing period 2π sqrt(m0/m2) must give back the Tz put in.
        EXPECT_NEAR(2.0 * kPi * std::sqrt(m.m0 / m.m2), Tz, 1e-12 * Tz);
        // For this spectrum Tp / Tz is about 1.408; checked to 5e-4 only.
        EXPECT_NEAR(spectrum.peakPeriod / Tz, 1.408, 5e-4);
        // The peak of the reference's formula, by hand: omega_p^4 = 64 pi^3 / (5 Tz^4).
        EXPECT_NEAR(spectrum.peakFrequency, std::pow(64.0 * std::pow(kPi, 3) / 5.0, 0.25) / Tz, 1e-14);
    }
}

// A JONSWAP spectrum is scaled so 4 sqrt(m0) = Hs, and the Tz it reports must agree with its own
// moments computed independently here.
TEST(Spectra, JonswapIsScaledToHsAndItsTzMatchesItsMoments) {
    for (const double gamma : {1.0, 3.3, 7.0, 10.0}) {
        SeaState state;
        state.significantWaveHeight = 4.0;
        state.byPeakPeriod = true;
        state.period = 10.0;
        state.spectrum = SpectrumKind::Jonswap;
        state.gamma = gamma;
        const WaveSpectrum spectrum = makeWaveSpectrum(state);
        // Boost's integrals of the library's density, the peak and the tail apart.
        auto S = [&](double w) { return spectralDensity(spectrum, w); };
        // wp from the chosen Tp of 10 s, with the exact 2π.
        const double wp = 2.0 * kPi / 10.0;
        // Three pieces: up to wp, wp to 2wp, and the tail beyond 2wp mapped to (0, 1] by w = 2wp /
        // u, dw = 2wp / u² du. Gauss-Kronrod nodes are interior, so u = 0 is never evaluated.
        const double m0 = boostIntegral(S, 0.0, wp) + boostIntegral(S, wp, 2.0 * wp) +
                          boostIntegral([&](double u) { return S(2.0 * wp / u) * 2.0 * wp / (u * u); }, 0.0, 1.0);
        auto S2 = [&](double w) { return w * w * S(w); };
        const double m2 = boostIntegral(S2, 0.0, wp) + boostIntegral(S2, wp, 2.0 * wp) +
                          boostIntegral([&](double u) { return S2(2.0 * wp / u) * 2.0 * wp / (u * u); }, 0.0, 1.0);
        SCOPED_TRACE(gamma);
        // The scaling must give Hs = 4 exactly to 1e-12.
        EXPECT_NEAR(4.0 * std::sqrt(m0), 4.0, 1e-12);
        EXPECT_NEAR(spectrum.zeroCrossingPeriod, 2.0 * kPi * std::sqrt(m0 / m2), 1e-11);
        // The shape: the two-parameter form in Tp times gamma^exp(-(w - wp)^2 / (2 s^2 wp^2)).
        for (const double w : {0.4, 0.6, 0.628, 0.7, 1.2}) {
            // The usual JONSWAP widths: 0.07 on the low side of the peak, 0.09 above it.
            const double sigma = w <= wp ? 0.07 : 0.09;
            // The Tp form of the two-parameter spectrum times the peak enhancement; S / shape must
            // be the constant scale factor at every frequency, 0.628 being just below wp.
            const double shape = 5.0 / 16.0 * 16.0 * std::pow(wp, 4) / std::pow(w, 5) *
                                 std::exp(-1.25 * std::pow(wp / w, 4)) *
                                 std::pow(gamma, std::exp(-std::pow(w - wp, 2) / (2.0 * sigma * sigma * wp * wp)));
            EXPECT_NEAR(S(w) / shape, spectrum.scale, 1e-13);
        }
        // The round trip through Tz.
        state.byPeakPeriod = false;
        // Feeding the reported Tz back in by zero-crossing period must return Tp = 10.
        state.period = spectrum.zeroCrossingPeriod;
        EXPECT_NEAR(makeWaveSpectrum(state).peakPeriod, 10.0, 1e-12);
        // gamma 1 is the two-parameter spectrum.
        if (gamma == 1.0) {
            // With gamma = 1 the enhancement is 1 everywhere, so no rescaling is needed.
            EXPECT_NEAR(spectrum.scale, 1.0, 1e-13);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Irregular waves.

SeaState seaState(double Hs, double Tz) {
    SeaState state;
    state.significantWaveHeight = Hs;
    state.period = Tz;
    return state;
}

// sigma^2 and sigma'^2 of the linear roll with damping Be over 0 < w <= wmax, by Boost,
// from the reference's formulas written out here.
std::array<double, 3> boostRollMoments(const RollModel& model, double Hs, double Tz, double Be,
                                       double wmax, double h = 0.0) {
    auto S = [&](double w, int n) {
        const double k = w * w / kG;
        const double H2 = std::pow(model.restoring, 2) /
                          (std::pow(model.restoring - model.rollInertia * w * w, 2) + std::pow(Be * w, 2));
        const double Sphi = H2 * std::pow(model.waveSlopeCoefficient, 2) * k * k * twoParameter(Hs, Tz, w);
        return n == 0 ? Sphi : n == 2 ? w * w * Sphi : std::pow(kG + h * w * w, 2) * Sphi;
    };
    // Variance of roll, roll rate and lateral acceleration, in that order.
    std::array<double, 3> m{};
    const double wn = model.naturalFrequency;
    for (int i = 0; i < 3; ++i) {
        const int n = i == 0 ? 0 : i == 1 ? 2 : 4;
        auto f = [&](double w) { return S(w, n); };
        // Split at 0.9 wn, wn and 1.1 wn so the resonance peak sits on panel ends and is resolved;
        // the top is the response's own wmax so both integrate the same range.
        m[i] = boostIntegral(f, 0.0, 0.9 * wn) + boostIntegral(f, 0.9 * wn, wn) +
               boostIntegral(f, wn, 1.1 * wn) + boostIntegral(f, 1.1 * wn, wmax);
    }
    return m;
}

TEST(IrregularWaves, LinearDampingGivesBoostsIntegralOfTheRollSpectrum) {
    const RollModel fitted = prepareRollModel(referenceShip());
    // Linear damping from a fifth to five times the fitted B1, so the resonance peak runs from
    // sharp to broad.
    for (const double scale : {0.2, 1.0, 5.0}) {
        const double B1 = scale * fitted.linearDamping;
        const RollModel model = prepareRollModel(withCoefficients(referenceShip(), B1, 0.0));
        for (const double Tz : {6.0, 9.0, 12.0}) {
            SeaStateSettings settings;
            settings.hasHeight = true;
            settings.height = 12.0;
            // A height of 12 makes the lateral acceleration depend on h w² as well as g.
            const SeaStateResult result = seaStateResponse(model, seaState(3.0, Tz), settings);
            const auto m = boostRollMoments(model, 3.0, Tz, B1, result.maxFrequency, 12.0);
            SCOPED_TRACE(testing::Message() << "B1 " << B1 << " Tz " << Tz);
            // With B2 = 0 the equivalent damping is B1 from the start, so one iteration suffices.
            EXPECT_EQ(result.iterations, 1);
            EXPECT_TRUE(result.converged);
            EXPECT_NEAR(result.rollStdDeg * kDeg, std::sqrt(m[0]), 1e-9 * std::sqrt(m[0]));
            EXPECT_NEAR(result.rollRateStdDegS * kDeg, std::sqrt(m[1]), 1e-9 * std::sqrt(m[1]));
            EXPECT_NEAR(result.lateralAccelerationStd, std::sqrt(m[2]), 1e-9 * std::sqrt(m[2]));
            // 2π sqrt(m0/m2) of the roll, compared absolutely to 1e-8 s.
            EXPECT_NEAR(result.rollZeroCrossingPeriod, 2.0 * kPi * std::sqrt(m[0] / m[1]), 1e-8);
            EXPECT_LE(result.quadratureRelativeError, kSpectralTolerance);
            // omega_max = 5 max(omega_p, omega_n) by hand.
            const double wp = std::pow(64.0 * std::pow(kPi, 3) / 5.0, 0.25) / Tz;
            // wp as derived for the spectrum test; wmax is five times the larger of the wave peak
            // and the natural frequency.
            EXPECT_DOUBLE_EQ(result.maxFrequency, 5.0 * std::max(wp, model.naturalFrequency));
        }
    }
}

// With B2 > 0 the equivalent damping depends on the roll rate variance, which depends on the
// damping; the result must sit at that fixed point as recomputed by Boost.
TEST(IrregularWaves, LinearisationReachesTheFixedPointOfBoostsIntegral) {
    ResponseShip ship = referenceShip();
    // Speed 4 for the method's damping case.
    ship.ship.particulars.speed = 4.0;
    const RollModel methods = prepareRollModel(ship);
    // The method's damping (B1 and B2 of the fit), a purely quadratic one, and a strong one.
    const RollModel models[] = {
        methods, prepareRollModel(withCoefficients(referenceShip(), 0.0, methods.quadraticDamping)),
        prepareRollModel(withCoefficients(referenceShip(), methods.linearDamping, 20.0 * methods.quadraticDamping))};
    for (const RollModel& model : models) {
        for (const double Hs : {1.0, 6.0}) {
            // Default settings; Tz = 9 for each case.
            const SeaStateResult result = seaStateResponse(model, seaState(Hs, 9.0), {});
            SCOPED_TRACE(testing::Message() << "B2 " << model.quadraticDamping << " Hs " << Hs);
            EXPECT_TRUE(result.converged);
            // The linear part is reported unchanged; only the equivalent damping is iterated.
            EXPECT_EQ(result.linearDamping, model.linearDamping);
            const double Be = result.equivalentLinearDamping;
            const auto m = boostRollMoments(model, Hs, 9.0, Be, result.maxFrequency);
            // Stochastic linearisation: Be = B1 + sqrt(8/π) sigma_rate B2, with sigma_rate from
            // Boost's integral at that same Be.
            EXPECT_NEAR(Be, model.linearDamping + std::sqrt(8.0 / kPi) * std::sqrt(m[1]) * model.quadraticDamping,
                        1e-8 * Be);
            EXPECT_NEAR(result.rollStdDeg * kDeg, std::sqrt(m[0]), 1e-8 * std::sqrt(m[0]));
            EXPECT_LE(result.quadratureRelativeError, kSpectralTolerance);
            // A non-zero B2 needs more than one pass to reach the fixed point.
            EXPECT_GT(result.iterations, 1);
        }
    }
}

TEST(IrregularWaves, StatisticsFollowFromSigmaAndTheRollPeriod) {
    const RollModel model = prepareRollModel(referenceShip());
    SeaStateSettings settings;
    settings.hasHeight = true;
    // A height of exactly 0 is given, so the acceleration comes from g times the roll alone.
    settings.height = 0.0;
    const SeaStateResult plain = seaStateResponse(model, seaState(4.0, 8.0), settings);
    // At h = 0 the lateral acceleration is g phi.
    EXPECT_NEAR(plain.lateralAccelerationStd, kG * plain.rollStdDeg * kDeg, 1e-12 * plain.lateralAccelerationStd);
    // The significant roll amplitude is exactly twice the roll standard deviation.
    EXPECT_EQ(plain.significantRollAmplitudeDeg, 2.0 * plain.rollStdDeg);
    // With the most probable largest roll as the limit, N exp(-limit^2 / (2 sigma^2)) = 1,
    // so the probability is 1 - 1/e.
    settings.hasRollLimit = true;
    // The most probable largest roll satisfies N exp(-limit²/(2σ²)) = 1, so exceedance 1 - exp(-N
    // exp(...)) becomes 1 - 1/e.
    settings.rollLimitDeg = plain.mostProbableMaximumRollDeg;
    const SeaStateResult limited = seaStateResponse(model, seaState(4.0, 8.0), settings);
    EXPECT_NEAR(limited.exceedanceProbability, 1.0 - std::exp(-1.0), 1e-12);
    EXPECT_FALSE(hasWarning(limited.warnings, kResponseShortDurationCode));
    // A duration of less than one roll cycle has no most probable largest roll.
    settings.duration = 0.5 * plain.rollZeroCrossingPeriod;
    const SeaStateResult brief = seaStateResponse(model, seaState(4.0, 8.0), settings);
    EXPECT_TRUE(std::isnan(brief.mostProbableMaximumRollDeg));
    EXPECT_TRUE(hasWarning(brief.warnings, kResponseShortDurationCode));
    // Without a limit or a height those figures are not numbers, and not asked for.
    const SeaStateResult bare = seaStateResponse(model, seaState(4.0, 8.0), {});
    EXPECT_TRUE(std::isnan(bare.exceedanceProbability));
    EXPECT_TRUE(std::isnan(bare.lateralAccelerationStd));
    EXPECT_TRUE(std::isnan(bare.simulatedRollStdDeg));
}

TEST(IrregularWaves, RefusalsNameTheInput) {
    struct Case {
        const char* what;
        SeaState state;
        SeaStateSettings settings;
        const char* name;
        const char* reason;
    };
    // Shared reason for fields that must be positive numbers.
    const char* positive = "must be a finite number greater than 0";
    auto jonswap = [](double gamma) {
        SeaState s = seaState(3.0, 8.0);
        s.spectrum = SpectrumKind::Jonswap;
        s.gamma = gamma;
        return s;
    };
    auto byTp = [](double Tp) {
        SeaState s = seaState(3.0, Tp);
        s.byPeakPeriod = true;
        return s;
    };
    // Each settings object carries one fault; oneOk, one realisation, is valid.
    SeaStateSettings noDuration, infiniteTop, negativeLimit, nanHeight, noRealisation, tooMany, oneOk;
    noDuration.duration = 0.0;
    // Comma operator: both fields set in one statement.
    infiniteTop.hasMaxFrequency = true, infiniteTop.maxFrequency = kInf;
    negativeLimit.hasRollLimit = true, negativeLimit.rollLimitDeg = -5.0;
    nanHeight.hasHeight = true, nanHeight.height = kNaN;
    noRealisation.simulate = true, noRealisation.realisations = 0;
    tooMany.simulate = true, tooMany.realisations = 1001;
    oneOk.simulate = true, oneOk.realisations = 1;
    // gamma 10 and one realisation are accepted, so both ranges are closed at their ends, while
    // 0.99, 10.01 and NaN are refused.
    const Case cases[] = {
        {"accepted", seaState(3.0, 8.0), oneOk, "", ""},
        {"Hs 0", seaState(0.0, 8.0), {}, "hs", positive},
        {"Hs NaN", seaState(kNaN, 8.0), {}, "hs", positive},
        {"Tz negative", seaState(3.0, -8.0), {}, "tz", positive},
        {"Tp infinite", byTp(kInf), {}, "tp", positive},
        {"gamma below 1", jonswap(0.99), {}, "gamma", "must be a number from 1 to 10"},
        {"gamma above 10", jonswap(10.01), {}, "gamma", "must be a number from 1 to 10"},
        {"gamma NaN", jonswap(kNaN), {}, "gamma", "must be a number from 1 to 10"},
        {"gamma 10", jonswap(10.0), {}, "", ""},
        {"duration 0", seaState(3.0, 8.0), noDuration, "duration", positive},
        {"max frequency infinite", seaState(3.0, 8.0), infiniteTop, "max-frequency", positive},
        {"roll limit negative", seaState(3.0, 8.0), negativeLimit, "roll-limit", positive},
        {"height NaN", seaState(3.0, 8.0), nanHeight, "height", "must be a finite number"},
        {"no realisation", seaState(3.0, 8.0), noRealisation, "realisations", "must be a whole number from 1 to 1000"},
        {"too many realisations", seaState(3.0, 8.0), tooMany, "realisations", "must be a whole number from 1 to 1000"},
    };
    for (const Case& c : cases) {
        const auto refusal = findInvalidSeaState(c.state, c.settings);
        expectRefusal(refusal, c.name, c.reason, c.what);
    }
}

TEST(ResponseShipModel, RefusalsNameTheInput) {
    struct Case {
        const char* what;
        ResponseShip ship;
        const char* name;
        const char* reason;
    };
    ResponseShip nanR = referenceShip();
    nanR.hasWaveSlopeCoefficient = true, nanR.waveSlopeCoefficient = kNaN;
    // A negative GM is refused by the fit's own rule, before any response-specific check.
    ResponseShip badGm = referenceShip(-1.0);
    // Damping coefficients may be zero but not negative, infinite or NaN.
    const char* nonNegative = "must be a finite number, 0 or greater";
    // Either coefficient alone may be 0; only both 0 is refused, since the roll would then be
    // undamped.
    const Case cases[] = {
        {"the method's damping", referenceShip(), "", ""},
        {"B1 alone", withCoefficients(referenceShip(), 1e6, 0.0), "", ""},
        {"B2 alone", withCoefficients(referenceShip(), 0.0, 1e7), "", ""},
        {"GM negative (the fit's rule)", badGm, "gm", "must be a finite number greater than 0"},
        {"r NaN", nanR, "wave-slope-coefficient", "must be a finite number"},
        {"B1 negative", withCoefficients(referenceShip(), -1.0, 1e7), "linear-damping", nonNegative},
        {"B2 infinite", withCoefficients(referenceShip(), 1e6, kInf), "quadratic-damping", nonNegative},
        {"B2 NaN", withCoefficients(referenceShip(), 1e6, kNaN), "quadratic-damping", nonNegative},
        {"both 0", withCoefficients(referenceShip(), 0.0, 0.0), "linear-damping",
         "must not be 0 when quadratic-damping is 0 too: the roll would have no damping"},
    };
    for (const Case& c : cases) {
        const auto refusal = findInvalidResponseShip(c.ship);
        expectRefusal(refusal, c.name, c.reason, c.what);
    }
}

// Linear and quadratic damping must come together or not at all; the refusal names the one given.
TEST(ResponseShipModel, OneDampingCoefficientWithoutTheOtherIsRefused) {
    struct Case {
        bool hasLinear, hasQuadratic;
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {false, false, "", ""},
        {true, true, "", ""},
        {true, false, "linear-damping", "must be given with quadratic-damping: the measured damping is the pair"},
        {false, true, "quadratic-damping", "must be given with linear-damping: the measured damping is the pair"},
    };
    for (const Case& c : cases)
        expectRefusal(findUnpairedDamping(c.hasLinear, c.hasQuadratic), c.name, c.reason,
                      c.hasLinear ? "B1 given" : "B1 not given");
}

// ---------------------------------------------------------------------------------------
// Scatter tables.

TEST(Scatter, WeightsEachStatesProbabilityByItsShare) {
    // The roll limit of 15 degrees gives each state an exceedance probability to weight.
    const RollModel model = prepareRollModel(referenceShip());
    SeaStateSettings settings;
    settings.hasRollLimit = true;
    settings.rollLimitDeg = 15.0;
    // Each state is computed on its own for comparison with the table's result.
    const SeaStateResult calm = seaStateResponse(model, seaState(1.0, 6.0), settings);
    const SeaStateResult rough = seaStateResponse(model, seaState(7.0, 10.0), settings);
    // A state that never occurs adds nothing; shares 1 : 3 by hand.
    const ScatterResult result = scatterResponse(
        model, {{1.0, 6.0, 10.0}, {7.0, 10.0, 30.0}, {12.0, 12.0, 0.0}}, SpectrumKind::TwoParameter,
        kDefaultGamma, settings);
    ASSERT_EQ(result.states.size(), 3u);
    // The table's per-state figures must be the same doubles as a direct call.
    EXPECT_EQ(result.states[1].rollStdDeg, rough.rollStdDeg);
    EXPECT_EQ(result.totalOccurrences, 40.0);
    EXPECT_NEAR(result.exceedanceProbability,
                0.25 * calm.exceedanceProbability + 0.75 * rough.exceedanceProbability, 1e-15);
    // Without a roll limit the weighted probability is NaN too.
    EXPECT_TRUE(std::isnan(scatterResponse(model, {{1.0, 6.0, 1.0}}, SpectrumKind::TwoParameter,
                                           kDefaultGamma, {})
                               .exceedanceProbability));
}

TEST(Scatter, RefusalsNameTheInputAndRow) {
    struct Case {
        const char* what;
        std::vector<ScatterRow> rows;
        const char* name;
        const char* reason;
        // The row counts from 1; 0 when the refusal concerns the whole table, as with no rows or a
        // zero total.
        std::size_t row;
    };
    // The negative count sits in the second row, so the refusal names row 2; the NaN Tz in the
    // first row names row 1.
    const Case cases[] = {
        {"accepted", {{1.0, 6.0, 0.0}, {2.0, 7.0, 1.0}}, "", "", 0},
        {"no rows", {}, "occurrences", "must be given for at least one sea state", 0},
        {"negative occurrences", {{1.0, 6.0, 1.0}, {2.0, 7.0, -1.0}}, "occurrences",
         "must be a finite number, 0 or greater", 2},
        {"none at all", {{1.0, 6.0, 0.0}, {2.0, 7.0, 0.0}}, "occurrences",
         "must add up to a finite number greater than 0", 0},
        {"Hs 0", {{1.0, 6.0, 1.0}, {0.0, 7.0, 1.0}}, "hs", "must be a finite number greater than 0", 2},
        {"Tz NaN", {{1.0, kNaN, 1.0}}, "tz", "must be a finite number greater than 0", 1},
    };
    for (const Case& c : cases) {
        const auto refusal = findInvalidScatter(c.rows);
        expectRefusal(refusal, c.name, c.reason, c.what);
        // A row is checked only when a refusal exists.
        if (refusal) {
            EXPECT_EQ(refusal->row, c.row) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Simulation.

TEST(Simulation, RandomDoublesAreTheStandardEnginesBits) {
    // The C++ standard fixes mt19937_64's 10000th output from the default seed; the first
    // output from it is 14514284786278117030, whose top 53 bits over 2^53 are worked out
    // by hand as 0x1.92da3239eded5p-1 (0.78682...).
    std::mt19937_64 engine;
    // The top 53 bits of the first output, over 2^53, as written in hex so the comparison is
    // exact.
    EXPECT_EQ(unitDouble(engine), 0x1.92da3239eded5p-1);
    std::mt19937_64 standard;
    // After discarding 9999 outputs the next call returns the 10000th, the value the standard
    // fixes.
    standard.discard(9999);
    // Confirms the engine is the standard one, so records are the same on every platform.
    EXPECT_EQ(standard(), 9981545732273789042ull);
}

TEST(Simulation, RungeKuttaRecordMatchesOdeintsOnTheSameHarmonics) {
    const RollModel fitted = prepareRollModel(referenceShip());
    SeaState state = seaState(5.0, 9.0);
    const WaveSpectrum spectrum = makeWaveSpectrum(state);
    const double wmax = 5.0 * std::max(spectrum.peakFrequency, fitted.naturalFrequency);
    std::mt19937_64 engine(7);
    // 300 harmonics of wave slope up to wmax, with random phases drawn from the seeded engine.
    const auto harmonics = synthesiseWaveSlope(spectrum, wmax, 300, engine);
    // Three times the fitted B2 makes the quadratic term matter, so a wrong sign or a missing
    // absolute value would show.
    const RollEquation eq{fitted.rollInertia, fitted.linearDamping, 3.0 * fitted.quadraticDamping,
                          fitted.restoring, fitted.waveSlopeCoefficient};
    const double step = simulationStep(wmax, fitted.naturalPeriod);
    // Ten natural periods discarded to let the start-up transient decay, then 600 s recorded.
    const double discard = 10.0 * fitted.naturalPeriod, duration = 600.0;
    const RollSimulation run = simulateRoll(eq, harmonics, step, discard, duration, true);

    // Dormand-Prince with tight tolerances, the slope summed with cosines at each time.
    using State = std::array<double, 2>;
    auto system = [&](const State& x, State& dxdt, double t) {
        double alpha = 0.0;
        for (const auto& h : harmonics) alpha += h.amplitude * std::cos(h.frequency * t + h.phase);
        dxdt[0] = x[1];
        dxdt[1] = (eq.restoring * eq.waveSlopeCoefficient * alpha - eq.linearDamping * x[1] -
                   eq.quadraticDamping * x[1] * std::fabs(x[1]) - eq.restoring * x[0]) / eq.inertia;
    };
    // Whole steps covering the discarded time, rounded up.
    const auto discarded = static_cast<std::size_t>(std::ceil(discard / step));
    std::vector<double> times;
    // Output times from 0 through the discarded steps and the full record.
    for (std::size_t n = 0; n <= discarded + run.samples; ++n) times.push_back(static_cast<double>(n) * step);
    std::vector<double> reference;
    State x{0.0, 0.0};
    namespace odeint = boost::numeric::odeint;
    // Dense-output Dormand-Prince to 1e-11 absolute and relative; the observer records phi at
    // every requested time, t = 0 included.
    odeint::integrate_times(odeint::make_dense_output(1e-11, 1e-11, odeint::runge_kutta_dopri5<State>()),
                            system, x, times.begin(), times.end(), step,
                            [&](const State& s, double) { reference.push_back(s[0]); });
    // One value for t = 0 plus each step, discarded and kept.
    ASSERT_EQ(reference.size(), discarded + run.samples + 1);
    double squares = 0.0, largestDifference = 0.0, largest = 0.0;
    for (std::size_t i = 0; i < run.samples; ++i) {
        // The record's first sample is compared with the reference one step after the discarded
        // span.
        const double r = reference[discarded + 1 + i];
        squares += r * r;
        largestDifference = std::max(largestDifference, std::fabs(run.roll[i] - r));
        largest = std::max(largest, std::fabs(r));
    }
    // Agreement is relative to the largest roll in the record.
    EXPECT_LT(largestDifference, 1e-6 * largest);
    // The reported standard deviation is the root mean square of the record about zero, as here.
    EXPECT_NEAR(run.rollStd, std::sqrt(squares / run.samples), 1e-7 * run.rollStd);
    EXPECT_GT(run.rollStd, 0.01);  // a roll of degrees, not a trivial record
}

TEST(Simulation, AgreesWithTheLinearisationWithinItsSpread) {
    const RollModel fitted = prepareRollModel(referenceShip());
    // B2 = 0: only sampling separates the two. The method's B2: stochastic linearisation is
    // expected within a few per cent (the reference), on top of the sampling.
    for (const double factor : {0.0, 1.0}) {
        const RollModel model = prepareRollModel(
            withCoefficients(referenceShip(), fitted.linearDamping, factor * fitted.quadraticDamping));
        SeaStateSettings settings;
        settings.simulate = true;
        // A fixed seed so the figures are the same on every run.
        settings.seed = 2024;
        settings.realisations = 4;
        settings.duration = 3600.0;
        const SeaStateResult result = seaStateResponse(model, seaState(4.0, 9.0), settings);
        SCOPED_TRACE(factor);
        ASSERT_EQ(result.simulatedRollStdDegs.size(), 4u);
        // With four realisations the standard error of their mean is the spread over sqrt(4).
        const double standardError = result.simulatedRollStdSpreadDeg / 2.0;
        // A 5 % allowance for the linearisation itself, only when B2 is present.
        const double linearisation = factor == 0.0 ? 0.0 : 0.05 * result.rollStdDeg;
        // Within three standard errors, plus that allowance.
        EXPECT_NEAR(result.simulatedRollStdDeg, result.rollStdDeg, 3.0 * standardError + linearisation);
        EXPECT_GT(result.simulatedRollStdSpreadDeg, 0.0);
        std::printf("B2 x %g: linearised %.4f deg, simulated %.4f +- %.4f deg (%d harmonics)\n", factor,
                    result.rollStdDeg, result.simulatedRollStdDeg, result.simulatedRollStdSpreadDeg,
                    simulationHarmonics(result.maxFrequency, model.naturalFrequency, result.dampingRatio));
    }
}

TEST(Simulation, OneRealisationWarnsThatItHasNoSpread) {
    // Strong linear damping alone, so the roll settles quickly in 300 s.
    const RollModel model = prepareRollModel(withCoefficients(referenceShip(), 1e7, 0.0));
    SeaStateSettings settings;
    settings.simulate = true;
    settings.realisations = 1;
    settings.duration = 300.0;
    const SeaStateResult result = seaStateResponse(model, seaState(2.0, 8.0), settings);
    EXPECT_TRUE(std::isfinite(result.simulatedRollStdDeg));
    // A single realisation has no spread, reported as NaN with a warning.
    EXPECT_TRUE(std::isnan(result.simulatedRollStdSpreadDeg));
    EXPECT_TRUE(hasWarning(result.warnings, kResponseOneRealisationCode));
    // The same seed gives the same doubles.
    EXPECT_EQ(seaStateResponse(model, seaState(2.0, 8.0), settings).simulatedRollStdDeg,
              result.simulatedRollStdDeg);
}

// ---------------------------------------------------------------------------------------
// The schema.

TEST(ResponseSchema, NamesAreUniqueAndEveryNumberHasAUnit) {
    std::vector<std::string_view> names;
    // Regular-wave columns: names must not repeat, and each column that reads a field needs a
    // unit.
    for (const auto& c : kRegularWaveColumns) {
        for (const auto n : names) EXPECT_NE(n, c.name);
        names.push_back(c.name);
        if (c.field) {
            EXPECT_FALSE(c.unit.empty()) << c.name;
        }
    }
    names.clear();
    for (const auto& k : kSeaStateKeys) {
        for (const auto n : names) EXPECT_NE(n, k.name);
        names.push_back(k.name);
        // Sea-state keys: number and optional kinds must point to a field and have a unit; other
        // kinds must have no field.
        const bool number = k.value == SeaStateValue::Number || k.value == SeaStateValue::Optional;
        EXPECT_EQ(number, k.field != nullptr) << k.name;
        if (number) {
            EXPECT_FALSE(k.unit.empty()) << k.name;
        }
    }
    // Each input sits at the index of its own enum value, so the table can be indexed by the enum.
    for (std::size_t i = 0; i < kResponseInputs.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(kResponseInputs[i].input), i);
}

}  // namespace
