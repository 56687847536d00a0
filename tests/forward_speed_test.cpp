// The damping at forward speed. Expected figures are worked by hand from the published
// terms (ITTC 7.5-02-07-04.5, 2021, eqs. 31-36, 41 and 45; docs/forward-speed.md) with the
// method's g = 9.81f = 9.8100004 and 2 pi = 6.28318f = 6.2831802, or follow from the
// formulas' shape; the zero-speed figures are those of the library before it took a speed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/fit.h"
#include "tests/support/named_ships.h"

namespace {

using namespace rolldamp;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ship of the method's complete run (Lpp 150 m, Lpp/B 6.5, B/d 3.2, Cb 0.65, Cm 0.98,
// OG/d -0.2, 10 deg, Tw 12 s, bilge keels 0.25 / 0.02), whose zero-speed components the run
// printed to sixteen digits.
Particulars completeRunShip(double speed) {
    Particulars ship = workedExampleShip();
    ship.speed = speed;
    return ship;
}

// The reference hull of the method's worked figures (Lpp 100 m, Lpp/B 6, B/d 3, Cb 0.7,
// Cm 0.95, OG/d -0.3, 10 deg, Tw 10 s, bilge keels 0.25 / 0.025).
Particulars referenceHullAt(double speed) {
    Particulars ship = referenceHull();
    ship.speed = speed;
    return ship;
}

void expectRelative(const char* name, double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual / expected, 1.0, tolerance)
        << name << " is " << actual << ", expected " << expected;
}

// ---------------------------------------------------------------------------------------
// One ship at one speed, by hand: the complete run's ship at U = 6 m/s (11.7 kn, Fn 0.156).
//
// B = 150 / 6.5 = 23.076923 m, d = B / 3.2 = 7.2115385 m, omega = 6.2831802 / 12 =
// 0.52359835 rad/s, omega Lpp = 78.539753 m/s.
//
// Friction: 4.1 U / (omega Lpp) = 24.6 / 78.539753 = 0.31321718, factor 1.3132172.
// Eddy: K = omega Lpp / U = 13.089959, 0.04 K = 0.52359835, squared 0.27415524,
// factor 0.27415524 / 1.27415524 = 0.21516627.
// Wave: Omega = U omega / g = 3.1415901 / 9.8100004 = 0.32024363;
// xi = omega^2 d / g = 0.27415524 * 7.2115385 / 9.8100004 = 0.20153730;
// exp(-2 xi) = 0.66826224, xi^-1.2 = 6.8355501, 1 / xi = 4.9618606;
// A1 = 1 + 6.8355501 * 0.66826224 = 5.5679400, A2 = 0.5 + 4.9618606 * 0.66826224 = 3.8158241;
// tanh(20 (Omega - 0.3)) = tanh(0.40487255) = 0.38411036;
// exp(-150 (Omega - 0.25)^2) = exp(-150 * 0.0049341672) = 0.47705424;
// 0.5 [4.8158241 + 2.8158241 * 0.38411036 + 6.3200560 * 0.47705424]
//   = 0.5 [4.8158241 + 1.0815872 + 3.0150095] = 4.4562104.
// (With the unsourced argument 20 Omega - 7 = -0.59512745 the factor would be 3.1641925.)
// Lift: kappa = 0.3 (Cm 0.98 > 0.97); 2 pi d / Lpp = 0.30207597,
// 4.1 B / Lpp - 0.045 = 0.63076923 - 0.045 = 0.58576923, kN = 0.30207597 + 0.3 * 0.58576923
// = 0.47780674; l0 = 0.3 d = 2.1634615, lR = 0.5 d = 3.6057692, OG = -0.2 d = -1.4423077;
// bracket 1 - 1.4 * (-1.4423077) / 3.6057692 + 0.7 * 2.0802515 / (2.1634615 * 3.6057692)
//   = 1 + 0.56 + 0.18666667 = 1.7466667;
// B44L / rho = 0.5 * 6 * 150 * 7.2115385 * 0.47780674 * 2.1634615 * 3.6057692 * 1.7466667
//   = 21127.585 m^5/s; volume = 0.65 * 150 * B * d = 16225.962 m^3, B^2 = 532.54438 m^2,
// sqrt(B / 2g) = 1.0845247 s; BLHAT = 21127.585 / (16225.962 * 532.54438) * 1.0845247
//   = 0.0026516918.
// Components: the complete run's zero-speed figures times the factors:
// BFHAT 2.8141505e-5 * 1.3132172 = 3.6955909e-5, BWHAT 9.4543386e-4 * 4.4562104 =
// 4.2130522e-3, BEHAT 1.2376353e-3 * 0.21516627 = 2.6629737e-4, BBKHAT 5.1354333e-3
// unchanged; B44HAT = 3.6955909e-5 + 4.2130522e-3 + 2.6629737e-4 + 5.1354333e-3 +
// 2.6516918e-3 = 0.012303431 (at rest 0.0073466439).
// The ten-digit figures below repeat this calculation in Python's doubles (math.tanh, exp,
// ** on the published form, not the library's rearranged one), from the complete run's
// zero-speed components to sixteen digits.

TEST(ForwardSpeedByHand, EachFactorTheLiftAndTheTotal) {
    const Particulars ship = completeRunShip(6.0);
    const Derived derived = deriveParticulars(ship);
    expectRelative("friction factor", frictionSpeedFactor(ship, derived), 1.313217181, 1e-9);
    expectRelative("eddy factor", eddySpeedFactor(ship, derived), 0.2151662747, 1e-9);
    expectRelative("wave factor", waveSpeedFactor(ship, derived), 4.456210406, 1e-9);
    expectRelative("BLHAT", liftComponent(ship, derived), 0.002651691792, 1e-9);

    const DampingComponents d = rollDamping(ship, derived);
    expectRelative("BFHAT", d.BFHAT, 3.695590851e-05, 1e-9);
    // The zero-speed wave component agrees with the complete run to nine digits.
    expectRelative("BWHAT", d.BWHAT, 4.213052190e-03, 5e-9);
    expectRelative("BEHAT", d.BEHAT, 2.662973672e-04, 1e-9);
    expectRelative("BBKHAT", d.BBKHAT, 5.135433326e-03, 1e-9);
    EXPECT_EQ(d.BLHAT, liftComponent(ship, derived));
    expectRelative("B44HAT", d.B44HAT, 0.01230343058, 2e-9);
}

// The fit puts the lift wholly into B1: its share is B44L = rho * 21127.585 = 21655774 N m s/rad
// in sea water (1025 kg/m^3), 21127585 in fresh water (1000 kg/m^3), whatever the natural
// period; the table's damping is the model's at the ship's speed.
TEST(ForwardSpeedByHand, TheFitsLiftDamping) {
    FitInput input;
    input.particulars = completeRunShip(6.0);
    input.metacentricHeight = 1.5;
    ASSERT_FALSE(findInvalidFitInput(input));
    const FitResult seaWater = fitRollDamping(input);
    expectRelative("lift damping", seaWater.liftDamping, 21655774.29, 1e-9);
    EXPECT_GT(seaWater.linearDamping, seaWater.liftDamping);

    Particulars atTheFirstAmplitude = input.particulars;
    atTheFirstAmplitude.Tw = seaWater.naturalPeriod;
    atTheFirstAmplitude.phiDeg = input.tableAmplitudesDeg.front();
    EXPECT_EQ(seaWater.amplitudes.front().B44HAT, rollDamping(atTheFirstAmplitude).B44HAT);

    input.waterDensity = 1000.0;
    input.hasNaturalPeriod = true;
    input.naturalPeriod = 20.0;
    expectRelative("lift damping in fresh water", fitRollDamping(input).liftDamping, 21127584.68,
                   1e-9);

    input.particulars.speed = 0.0;
    const FitResult atRest = fitRollDamping(input);
    EXPECT_EQ(atRest.liftDamping, 0.0);
    EXPECT_FALSE(std::signbit(atRest.liftDamping));
}

// ---------------------------------------------------------------------------------------
// Properties of the formulas, each on ships of several sizes and periods.

struct ShipSize {
    double Lpp;
    double Tw;
};
constexpr ShipSize kSizes[] = {{60.0, 6.0}, {100.0, 10.0}, {150.0, 12.0}, {320.0, 19.5}};

Particulars sized(const ShipSize& size, double speed) {
    Particulars p = completeRunShip(speed);
    p.Lpp = size.Lpp;
    p.Tw = size.Tw;
    return p;
}

// 1 + 4.1 U / (omega Lpp) is 2 at U = omega Lpp / 4.1; the rounding of U's ratio lands on a
// tie or nearer, and 2 it is.
TEST(ForwardSpeedFactors, FrictionDoublesAtOmegaLppOver4Point1) {
    for (const ShipSize& size : kSizes) {
        const double omega = deriveParticulars(sized(size, 0.0)).omega;
        const Particulars ship = sized(size, (omega * size.Lpp) / 4.1);
        EXPECT_EQ(frictionSpeedFactor(ship, deriveParticulars(ship)), 2.0) << "Lpp " << size.Lpp;
    }
}

// (0.04 K)^2 / (1 + (0.04 K)^2) is 1/2 at K = 25 and 4/5 at K = 50; a speed so small that
// K^2 overflows gives the zero-speed damping, not infinity / infinity.
TEST(ForwardSpeedFactors, EddyHalvesAtReducedFrequency25) {
    for (const ShipSize& size : kSizes) {
        SCOPED_TRACE("Lpp " + std::to_string(size.Lpp));
        const double omegaLpp = deriveParticulars(sized(size, 0.0)).omega * size.Lpp;
        const auto factorAt = [&](double speed) {
            const Particulars ship = sized(size, speed);
            return eddySpeedFactor(ship, deriveParticulars(ship));
        };
        EXPECT_NEAR(factorAt(omegaLpp / 25.0), 0.5, 3e-16);
        EXPECT_NEAR(factorAt(omegaLpp / 50.0), 0.8, 3e-16);
        EXPECT_EQ(factorAt(1e-200), 1.0);
        EXPECT_EQ(factorAt(1e200), 0.0);
    }
    const Particulars creeping = completeRunShip(1e-200);
    EXPECT_EQ(rollDamping(creeping).BEHAT, rollDamping(completeRunShip(0.0)).BEHAT);
}

// Far above Omega = 0.25 the tanh is 1 and the hump gone: the factor is A2 (3.8158241 for the
// hand-worked ship). At Omega = 0.3 the tanh is 0, so the factor is
// 0.5 [(A2 + 1) + (2 A1 - A2 - 1) exp(-0.375)] = 0.5 [4.8158241 + 6.3200560 * 0.68728928]
// = 4.5797654 for that ship (the unsourced 20 Omega - 7 would give 3.5075). At Omega = 0 the
// factor is 1 to within 0.1 % for xi >= 0.1 (the reading 20 Omega - 0.3 would give 3.7 at
// xi = 0.1): the reference hull's xi is 0.623 at 6 s, 0.224 at 10 s, 0.114 at 14 s.
TEST(ForwardSpeedFactors, WaveTendsToA2StepsAtOmega0Point3AndStartsAtOne) {
    const Particulars fast = completeRunShip(100.0);  // Omega = 5.34
    expectRelative("wave factor at Omega 5.34", waveSpeedFactor(fast, deriveParticulars(fast)),
                   3.815824081, 1e-9);
    const Derived still = deriveParticulars(completeRunShip(0.0));
    const Particulars atStep = completeRunShip(0.3 * kGravity / still.omega);
    expectRelative("wave factor at Omega 0.3", waveSpeedFactor(atStep, deriveParticulars(atStep)),
                   4.579765393, 1e-9);
    for (const double Tw : {6.0, 10.0, 14.0}) {
        Particulars atRest = referenceHullAt(0.0);
        atRest.Tw = Tw;
        EXPECT_NEAR(waveSpeedFactor(atRest, deriveParticulars(atRest)), 1.0, 1e-3) << Tw << " s";
    }
}

// B44L is U times a factor of the hull: doubling the speed doubles the lift, to the bit
// (a multiplication by 2 is exact), and a tenth of it gives a tenth to the rounding.
TEST(ForwardSpeedLift, ProportionalToTheSpeed) {
    for (const ShipSize& size : kSizes) {
        const double at5 = liftComponent(sized(size, 5.0), deriveParticulars(sized(size, 5.0)));
        EXPECT_GT(at5, 0.0);
        EXPECT_EQ(liftComponent(sized(size, 10.0), deriveParticulars(sized(size, 10.0))),
                  2.0 * at5);
        EXPECT_NEAR(liftComponent(sized(size, 0.5), deriveParticulars(sized(size, 0.5))) / at5, 0.1,
                    1e-15);
    }
}

// G enters only through 1 - 1.4 OG / lR + 0.7 OG^2 / (l0 lR) = 1 - 2.8 t + 4.6667 t^2 with
// t = OG/d: 15.7 at t = -1.5, 2.26 at -0.3, 0.62667 at 0.2, 0.58 at 0.3 (its least value:
// the bracket never vanishes, so neither does the lift for any G).
TEST(ForwardSpeedLift, DependsOnGThroughItsBracket) {
    Particulars ship = referenceHullAt(5.0);
    ship.OGOverD = 0.0;
    const double atWaterline = liftComponent(ship, deriveParticulars(ship));
    for (const auto& [OGOverD, bracket] : {std::pair{-1.5, 15.7}, std::pair{-0.3, 2.26},
                                           std::pair{0.2, 0.6266666667}, std::pair{0.3, 0.58}}) {
        ship.OGOverD = OGOverD;
        expectRelative("lift over lift at OG = 0",
                       liftComponent(ship, deriveParticulars(ship)) / atWaterline, bracket, 1e-9);
    }
}

// kN = 2 pi d / Lpp + kappa (4.1 B / Lpp - 0.045): for the reference hull 0.34906557 with
// kappa 0 (Cm up to 0.92), 0.41289890 with 0.1 (up to 0.97), 0.54056557 with 0.3 (above);
// the lift steps by 1.1828692 and 1.5486075 against kappa 0, and Cm does nothing else.
TEST(ForwardSpeedLift, BilgeFactorStepsAtCm092And097) {
    const auto liftAt = [](double Cm) {
        Particulars ship = referenceHullAt(5.0);
        ship.Cm = Cm;
        return liftComponent(ship, deriveParticulars(ship));
    };
    const double kappa0 = liftAt(0.9);
    EXPECT_EQ(liftAt(0.92), kappa0);
    expectRelative("kappa 0.1", liftAt(std::nextafter(0.92, 1.0)) / kappa0, 1.182869177, 1e-9);
    expectRelative("kappa 0.1 at 0.97", liftAt(0.97) / kappa0, 1.182869177, 1e-9);
    expectRelative("kappa 0.3", liftAt(std::nextafter(0.97, 1.0)) / kappa0, 1.548607532, 1e-9);
    EXPECT_EQ(liftAt(0.99), liftAt(std::nextafter(0.97, 1.0)));
    EXPECT_TRUE(std::isnan(liftAt(kNaN)));
}

// With kappa 0.3 and B/d 3, kN = 0 at Lpp/B = (2 pi / 3 + 1.23) / 0.0135 = 246.25136: the
// lift changes sign there.
TEST(ForwardSpeedLift, VanishesWithItsLiftSlope) {
    const auto liftAt = [](double LppOverB) {
        Particulars ship = referenceHullAt(5.0);
        ship.Cm = 0.98;
        ship.LppOverB = LppOverB;
        return liftComponent(ship, deriveParticulars(ship));
    };
    EXPECT_GT(liftAt(246.0), 0.0);
    EXPECT_LT(liftAt(246.5), 0.0);
    EXPECT_NEAR(liftAt(246.25136387) / liftAt(6.0), 0.0, 1e-9);
}

// ---------------------------------------------------------------------------------------
// At speed 0 the model is the zero-speed method to the bit. The figures are those of the
// library before it took a speed (revision 87468ec), for ships drawn at random over and
// beyond the ranges, a third without bilge keels, some rolling to port.

// The cases leave each ship's speed at its default, 0: the test sets it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
struct AtRestCase {
    Particulars ship;  // Lpp, Lpp/B, B/d, Cb, Cm, OG/d, phi, Tw, bilge keels, lBK/Lpp, bBK/B
    double BFHAT, BWHAT, BEHAT, BBKHAT, B44HAT;
};

// clang-format off
constexpr AtRestCase kAtRestCases[] = {
    {{153.0, 4.57, 4.81, 0.583, 0.977, -1.4, 21.0, 17.4, true, 0.25, 0.037}, 0x1.2344bef91d637p-15, 0x1.74e4d10d729a8p-15, 0x1.d325ff1dcc0b6p-9, 0x1.525d460accb4bp-5, 0x1.7035b060ab196p-5},
    {{302.0, 6.6, 4.03, 0.496, 0.959, -1.3, 3.8, 10.2, true, 0.12, 0.058}, 0x1.49197f4c4fdf4p-15, 0x1.346c9ef186813p-6, 0x1.593cbc54bce81p-9, 0x1.765127ba1b1d2p-7, 0x1.0db0ab8c68ea6p-5},
    {{173.0, 6.68, 4.75, 0.851, 0.922, 0.095, 20.0, 9.76, false, 0.0, 0.0}, 0x1.e33c7f4922edfp-16, 0x1.255035ed065fbp-6, -0x1.9ee15f1a8cb23p-13, 0x0p+0, 0x1.228b424ea38f1p-6},
    {{332.0, 7.9, 4.18, 0.733, 0.914, 0.15, -13.0, 13.3, true, 0.21, 0.05}, 0x1.f91004100b149p-17, 0x1.788c0573d1b3ap-7, 0x1.82809565c55bp-12, 0x1.dd467e30196b9p-8, 0x1.39e0c69c084b8p-6},
    {{301.0, 4.84, 2.84, 0.871, 0.886, -0.9, 20.0, 13.3, true, 0.092, 0.049}, 0x1.333f2f7842abbp-15, 0x1.05dbe08154df1p-5, -0x1.cd6f7d11e7f64p-9, 0x1.638dc694ee566p-7, 0x1.42352a215006p-5},
    {{141.0, 5.16, 3.53, 0.63, 0.944, -0.54, -4.2, 14.9, false, 0.0, 0.0}, 0x1.eadbba7f94eb4p-16, 0x1.bb487e3386dc1p-13, 0x1.cbc5a64fcc625p-12, 0x0p+0, 0x1.640bd088c48f8p-11},
    {{203.0, 6.23, 2.37, 0.499, 0.889, -1.6, -18.0, 12.8, true, 0.42, 0.065}, 0x1.7096c8d06a269p-14, 0x1.3b132346f1d77p-1, 0x1.a5e7fe33b5cf5p-4, 0x1.10c95e55543efp-2, 0x1.f84056ee59342p-1},
    {{128.0, 7.98, 2.67, 0.78, 0.979, -1.0, 34.0, 9.74, true, 0.32, 0.012}, 0x1.74d1e66c96e69p-14, 0x1.1ee92a91d28ap-5, 0x1.44dc3ed60b0dap-6, 0x1.29f30928e6148p-5, 0x1.76025e0c7a386p-4},
    {{318.0, 7.51, 3.63, 0.881, 0.951, -1.5, -22.0, 4.98, false, 0.0, 0.0}, 0x1.78f2b8681c6eap-14, 0x1.ce3a627e34abp-6, -0x1.ca5bf2ac0617bp-6, 0x0p+0, 0x1.55d8a2a5abfp-12},
    {{222.0, 7.11, 2.61, 0.501, 0.93, -1.4, -28.0, 24.2, true, 0.44, 0.01}, 0x1.aa15dda0e77b4p-15, 0x1.3f80d60bfce0fp-10, 0x1.662b4b4d75181p-5, 0x1.fe03853cae362p-6, 0x1.37c9cd09ca2ap-4},
    {{301.0, 7.06, 4.82, 0.565, 0.977, 0.02, -6.0, 20.4, true, 0.19, 0.045}, 0x1.50e84e8c98fe9p-17, 0x1.c338ded0571f7p-9, 0x1.1abde6d0eb941p-12, 0x1.7897b3ab865bdp-8, 0x1.36443ad40378ap-7},
    {{119.0, 7.35, 2.88, 0.879, 0.937, -1.5, -4.6, 7.11, false, 0.0, 0.0}, 0x1.263e6718ede0ep-13, 0x1.4f9eb0b2b3f6fp-3, -0x1.fcc8dd456c434p-9, 0x0p+0, 0x1.47f51cd764816p-3},
};
// clang-format on
#pragma GCC diagnostic pop

TEST(ForwardSpeedZero, IsTheZeroSpeedMethodToTheBit) {
    for (const AtRestCase& c : kAtRestCases) {
        SCOPED_TRACE("Lpp " + std::to_string(c.ship.Lpp) + ", Tw " + std::to_string(c.ship.Tw));
        Particulars p = c.ship;
        for (const double speed : {0.0, -0.0}) {
            p.speed = speed;
            const DampingComponents d = rollDamping(p);
            EXPECT_EQ(d.BFHAT, c.BFHAT);
            EXPECT_EQ(d.BWHAT, c.BWHAT);
            EXPECT_EQ(d.BEHAT, c.BEHAT);
            EXPECT_EQ(d.BBKHAT, c.BBKHAT);
            EXPECT_EQ(d.BLHAT, 0.0);
            EXPECT_FALSE(std::signbit(d.BLHAT));
            EXPECT_EQ(d.B44HAT, c.B44HAT);
        }
    }
}

// A Derived is one condition, speed included: particulars whose speed changed after they
// were derived give that condition's components, every one of them at the one speed (the
// wave factor, computed in deriveParticulars, used to stay at the old speed while
// friction, eddy and lift took the new one). The expected components are those of the
// particulars derived afresh at the old speed.
TEST(ForwardSpeedDerived, ASpeedChangedAfterDerivingMixesNoSpeeds) {
    struct Case {
        double derivedAt;
        double changedTo;
    };
    for (const Case c : {Case{6.0, 0.0}, Case{0.0, 6.0}, Case{6.0, 3.0}}) {
        SCOPED_TRACE("derived at " + std::to_string(c.derivedAt) + " m/s, then " +
                     std::to_string(c.changedTo) + " m/s");
        Particulars ship = completeRunShip(c.derivedAt);
        const DampingComponents expected = rollDamping(ship);
        const Derived derived = deriveParticulars(ship);
        ship.speed = c.changedTo;
        const DampingComponents d = rollDamping(ship, derived);
        EXPECT_EQ(d.BFHAT, expected.BFHAT);
        EXPECT_EQ(d.BWHAT, expected.BWHAT);
        EXPECT_EQ(d.BEHAT, expected.BEHAT);
        EXPECT_EQ(d.BBKHAT, expected.BBKHAT);
        EXPECT_EQ(d.BLHAT, expected.BLHAT);
        EXPECT_EQ(d.B44HAT, expected.B44HAT);
    }
}

// ---------------------------------------------------------------------------------------
// The two forms of the speed and the knot.

// sqrt(g Lpp) = sqrt(9.8100004 * 100) = 31.320920 m/s, so Fn 0.2 is 6.2641840 m/s; the
// hand-worked ship's 6 m/s over sqrt(9.8100004 * 150) = 38.359873 m/s is Fn 0.15641237.
TEST(ForwardSpeedForms, FroudeNumberAndKnots) {
    expectRelative("speed of Fn 0.2", speedFromFroude(0.2, 100.0), 6.264184039, 1e-9);
    expectRelative("Fn of 6 m/s", froudeNumber(6.0, 150.0), 0.1564123741, 1e-9);
    EXPECT_EQ(speedFromFroude(0.0, 100.0), 0.0);
    EXPECT_DOUBLE_EQ(10.0 * kMetresPerSecondPerKnot, 5.1444444444444444);
    // A Froude number is its speed and back, to the rounding.
    for (const double Lpp : {20.0, 150.0, 400.0})
        for (const double froude : {0.05, 0.2, 0.35})
            EXPECT_NEAR(froudeNumber(speedFromFroude(froude, Lpp), Lpp), froude, 2e-16 * 0.35);
}

// A speed as a front end is given it: the form, the speed computed at and the Froude number
// written beside it, or the refusal. Figures as above by hand; 1e160 sqrt(9.81 * 1e300) is
// about 3e310, beyond the largest double (1.8e308), though both factors are finite.
struct GivenSpeedCase {
    const char* what;
    Input given;
    double value;
    double Lpp;
    double speed;                     // expected, when not refused
    double froude;
    std::optional<Input> refusedAs;   // the input the refusal names
    std::string_view reason = {};
};

TEST(ForwardSpeedForms, AGivenSpeedOrFroudeNumberBecomesTheShipsSpeed) {
    constexpr std::string_view kAhead =
        "must be a finite number, 0 or greater: the speed terms are for a ship running ahead";
    const GivenSpeedCase cases[] = {
        {"a Froude number", Input::Froude, 0.2, 100.0, 6.264184039, 0.2, std::nullopt},
        {"a speed", Input::Speed, 6.0, 150.0, 6.0, 0.1564123741, std::nullopt},
        {"Froude number 0", Input::Froude, 0.0, 100.0, 0.0, 0.0, std::nullopt},
        {"a negative Froude number", Input::Froude, -0.1, 100.0, 0, 0, Input::Froude, kAhead},
        {"a speed that is not a number", Input::Speed, kNaN, 100.0, 0, 0, Input::Speed, kAhead},
        // The value as typed is refused before the length it would be turned with.
        {"both wrong", Input::Froude, -0.1, -5.0, 0, 0, Input::Froude, kAhead},
        {"a Froude number of no ship", Input::Froude, 0.2, 0.0, 0, 0, Input::Lpp,
         "must be a finite number greater than 0"},
        {"a speed of no ship", Input::Speed, 3.0, kNaN, 0, 0, Input::Lpp,
         "must be a finite number greater than 0"},
        {"a Froude number whose speed is infinite", Input::Froude, 1e160, 1e300, 0, 0,
         Input::Froude, "gives a speed Fn sqrt(g Lpp) beyond the largest number"},
        {"a speed with the same ship", Input::Speed, 1e160, 1e300, 1e160, 0, std::nullopt},
    };
    for (const GivenSpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<NonPhysicalValue> refused = findInvalidShipSpeed(c.given, c.value, c.Lpp);
        ASSERT_EQ(refused.has_value(), c.refusedAs.has_value())
            << (refused ? std::string(refused->name) + " " + std::string(refused->reason) : "");
        if (refused) {
            EXPECT_EQ(refused->input, *c.refusedAs);
            EXPECT_EQ(refused->name, nameOf(*c.refusedAs));
            EXPECT_EQ(refused->reason, c.reason);
            continue;
        }
        const ShipSpeed speed = shipSpeed(c.given, c.value, c.Lpp);
        if (c.speed == 0.0) EXPECT_EQ(speed.speed, 0.0);
        else expectRelative("speed", speed.speed, c.speed, 1e-9);
        if (c.given == Input::Froude) EXPECT_EQ(speed.froude, c.value);  // the echo as given
        else if (c.froude != 0.0) expectRelative("froude", speed.froude, c.froude, 1e-9);
    }
}

// ---------------------------------------------------------------------------------------
// The method is for displacement ships: a Froude number above 0.5 is flagged as a range
// left, bit 7 of the mask and "froude" among the warnings, in every front end through the
// library (the sweep's warnings column, Python, the page) and as a warning of the fit. For
// the reference hull sqrt(g Lpp) = sqrt(9.8100004 * 100) = 31.320920 m/s: 15.66 m/s is
// Fn 0.49998531, 15.67 m/s Fn 0.50030459.

struct FroudeLimitCase {
    const char* what;
    double speed;
    bool flagged;
};

TEST(ForwardSpeedLimit, FroudeNumberAbove0Point5IsFlagged) {
    constexpr unsigned kFroudeBit = 1u << 7;
    static_assert(kValidityRanges[7].quantity == RangedQuantity::Froude);
    const FroudeLimitCase cases[] = {
        {"at rest", 0.0, false},
        {"Fn 0.49998", 15.66, false},
        {"Fn 0.50030", 15.67, true},
        {"Fn 3e198, far beyond any ship", 1e200, true},
    };
    for (const FroudeLimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Particulars ship = referenceHullAt(c.speed);
        const Derived derived = deriveParticulars(ship);
        EXPECT_EQ(outOfRangeMask(ship, derived), c.flagged ? kFroudeBit : 0u);
        EXPECT_EQ(caseWarnings(ship, derived, rollDamping(ship, derived), {}),
                  c.flagged ? "froude" : "");
    }
}

// The fit names the Froude number with the limit and why; below the limit it says nothing of
// the speed. The complete run's ship at 23.02 m/s is Fn 23.02 / 38.359873 = 0.60010...
TEST(ForwardSpeedLimit, TheFitWarnsAboveFroude0Point5) {
    FitInput input;
    input.metacentricHeight = 1.5;
    const auto froudeWarnings = [&](double speed) {
        input.particulars = completeRunShip(speed);
        std::vector<FitWarning> found;
        for (const FitWarning& warning : fitRollDamping(input).warnings)
            if (warning.code == "froude") found.push_back(warning);
        return found;
    };
    EXPECT_TRUE(froudeWarnings(19.17).empty());  // Fn 0.49974
    const std::vector<FitWarning> fast = froudeWarnings(23.02);
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(fast[0].message.rfind("froude = 0.60010", 0), 0u) << fast[0].message;
    const std::string_view why =
        " lies above the method's limit 0.5: the method is for displacement ships";
    EXPECT_TRUE(fast[0].message.ends_with(why)) << fast[0].message;
}

// A result of a ship at speed that is not finite is named as every other one is, the lift
// too (it is written beside the others). A hull of Lpp 1e-10 m (Lpp/B 1, B/d 3, the
// reference hull's coefficients, kN = 2 pi / 3 + 0.1 * 4.055 = 2.50) at 1e307 m/s: the lift
// 0.075 U d^2 kN 2.26 / (Cb B^3) sqrt(B / 2g) = 0.075 U (1 / 9e-10) 2.50 * 2.26 / 0.7 *
// 2.26e-6 = 1.5e3 U is 1.5e310, and the friction factor 4.1 U / (omega Lpp) = 6.5e317: both
// overflow, and so do B44HAT and B44 = B44HAT rho volume B^2 sqrt(2g / B) (a volume of
// 2.3e-31 m^3 and B^2 = 1e-20 m^2, above zero); the eddy factor c^2 / (c^2 + U^2) is 0 and
// the wave component finite. Every ratio lies in its range, omegaHat (tiny) too; Fn does not.
TEST(ForwardSpeedLimit, ANonFiniteLiftIsNamedLikeTheOtherResults) {
    Particulars ship = referenceHullAt(1e307);
    ship.Lpp = 1e-10;
    ship.LppOverB = 1.0;
    const Derived derived = deriveParticulars(ship);
    const DampingComponents damping = rollDamping(ship, derived);
    EXPECT_EQ(damping.BLHAT, kInf);
    EXPECT_EQ(caseWarnings(ship, derived, damping, {}),
              "froude;BFHAT=inf;B44HAT=inf;B44=inf;BLHAT=inf");
    // At rest the lift is +0 and not named; the same hull's results are finite.
    ship.speed = 0.0;
    const Derived still = deriveParticulars(ship);
    EXPECT_EQ(caseWarnings(ship, still, rollDamping(ship, still), {}), "");
}

// ---------------------------------------------------------------------------------------
// A ship running astern, or at no number of a speed, is refused with the speed's name, after
// every other particular, with or without bilge keels; 0, -0 and any finite speed ahead are
// taken. The Froude number has the same rule, and the fit refuses what the model does.

struct SpeedRefusalCase {
    const char* what;
    double speed;
    bool hasBilgeKeels;
    bool refused;
};

TEST(ForwardSpeedRefusals, NegativeOrNonFiniteSpeeds) {
    const SpeedRefusalCase cases[] = {
        {"at rest", 0.0, true, false},
        {"negative zero", -0.0, true, false},
        {"ahead", 12.0, true, false},
        {"very fast ahead", 1e300, true, false},
        {"astern", -1.0, true, true},
        {"the least bit astern", -5e-324, true, true},
        {"astern without bilge keels", -1.0, false, true},
        {"infinite", kInf, true, true},
        {"minus infinity", -kInf, true, true},
        {"not a number", kNaN, false, true},
    };
    for (const SpeedRefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        Particulars ship = referenceHullAt(c.speed);
        ship.hasBilgeKeels = c.hasBilgeKeels;
        const std::optional<NonPhysicalValue> refused = findNonPhysical(ship);
        const std::optional<NonPhysicalValue> froude = findInvalidValue(Input::Froude, c.speed);
        FitInput fit;
        fit.particulars = ship;
        fit.metacentricHeight = 1.5;
        const std::optional<NonPhysicalValue> fitRefused = findInvalidFitInput(fit);
        ASSERT_EQ(refused.has_value(), c.refused);
        ASSERT_EQ(froude.has_value(), c.refused);
        ASSERT_EQ(fitRefused.has_value(), c.refused);
        if (!c.refused) continue;
        EXPECT_EQ(refused->name, "speed");
        EXPECT_EQ(refused->input, Input::Speed);
        EXPECT_EQ(refused->reason,
                  "must be a finite number, 0 or greater: the speed terms are for a ship running "
                  "ahead");
        EXPECT_EQ(froude->name, "froude");
        EXPECT_EQ(fitRefused->name, "speed");
    }
    Particulars twoFaults = referenceHullAt(-1.0);
    twoFaults.Tw = 0.0;
    EXPECT_EQ(findNonPhysical(twoFaults)->name, "period");
}

}  // namespace
