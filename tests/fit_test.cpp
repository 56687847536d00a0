#include "rolldamp/fit.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/named_ships.h"

namespace {

using namespace rolldamp;

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The method's 2 pi, 6.28318 in single precision: the omega at which it evaluates the damping.
constexpr double kMethodTwoPi = static_cast<double>(6.28318f);

Particulars ship(double Lpp, double LppOverB, double BOverD, double Cb, double Cm, double OGOverD,
                 double lBKOverLpp = 0.0, double bBKOverB = 0.0) {
    Particulars p;
    p.Lpp = Lpp;
    p.LppOverB = LppOverB;
    p.BOverD = BOverD;
    p.Cb = Cb;
    p.Cm = Cm;
    p.OGOverD = OGOverD;
    p.hasBilgeKeels = lBKOverLpp > 0.0;
    p.lBKOverLpp = lBKOverLpp;
    p.bBKOverB = bBKOverB;
    return p;
}


FitInput fitInput(const Particulars& particulars, double gm) {
    FitInput input;
    input.particulars = particulars;
    input.metacentricHeight = gm;
    return input;
}

FitInput withFitRange(FitInput input, double from, double to) {
    input.fitFromDeg = from;
    input.fitToDeg = to;
    return input;
}

// ---------------------------------------------------------------------------------------
// The natural period, restoring and inertia against hand calculations.

struct PeriodCase {
    const char* what;
    Particulars particulars;
    double gm;
    double coefficient;  // C worked out by hand
    double period;       // Tn = 2 C B / sqrt(GM) worked out by hand
};

TEST(FitNaturalPeriod, ImoEstimateMatchesHandCalculation) {
    const PeriodCase cases[] = {
        // B = 150 / 7.5 = 20 m, d = 8 m: C = 0.373 + 0.023 * 2.5 - 0.043 * 1.5 = 0.366;
        // Tn = 2 * 0.366 * 20 / sqrt(1.44) = 14.64 / 1.2 = 12.2 s.
        {"B 20 m, GM 1.44 m", ship(150, 7.5, 2.5, 0.7, 0.98, -0.2), 1.44, 0.366, 12.2},
        // B = 100 / 6 m: C = 0.373 + 0.069 - 0.043 = 0.399; Tn = 2 * 0.399 * 100 / 6 = 13.3 s.
        {"B 16.67 m, GM 1 m", ship(100, 6, 3, 0.7, 0.95, -0.3, 0.25, 0.025), 1.0, 0.399, 13.3},
        // B = 250 / 5 = 50 m: C = 0.373 + 0.092 - 0.043 * 2.5 = 0.3575;
        // Tn = 2 * 0.3575 * 50 / sqrt(6.25) = 35.75 / 2.5 = 14.3 s.
        {"B 50 m, GM 6.25 m", ship(250, 5, 4, 0.8, 0.99, 0.1), 6.25, 0.3575, 14.3},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FitResult result = fitRollDamping(fitInput(c.particulars, c.gm));
        EXPECT_TRUE(result.naturalPeriodEstimated);
        EXPECT_NEAR(result.imoPeriodCoefficient, c.coefficient, 1e-15);
        EXPECT_NEAR(result.naturalPeriod, c.period, 1e-13);
        EXPECT_NEAR(result.naturalFrequency, kMethodTwoPi / c.period, 1e-14);
    }
}

TEST(FitNaturalPeriod, GivenPeriodIsUsedAsIs) {
    FitInput input = fitInput(workedExampleShip(), 1.5);
    input.hasNaturalPeriod = true;
    input.naturalPeriod = 14.0;
    const FitResult result = fitRollDamping(input);
    EXPECT_FALSE(result.naturalPeriodEstimated);
    EXPECT_EQ(result.naturalPeriod, 14.0);
    EXPECT_TRUE(std::isnan(result.imoPeriodCoefficient));
}

TEST(FitRestoring, RestoringAndInertiaMatchHandCalculation) {
    // B 20 m, d 8 m, Cb 0.7: volume 0.7 * 150 * 20 * 8 = 16800 m^3. With rho 1025, g 9.81,
    // GM 1.44: C44 = 1025 * 9.81 * 16800 * 1.44 = 243256608 N m/rad; Tn 12.2 s gives, with
    // the method's 2 pi (6.28318 in single precision, 6.283180236816406),
    // I44 + A44 = C44 Tn^2 / (2 pi)^2 = 917118115.845 kg m^2 and the critical damping
    // 2 C44 / omega_n = 944658757.427 N m s/rad (worked with python3). The method's g is 9.81
    // held in single precision, 4.3e-8 above 9.81, hence the tolerance.
    const FitResult result = fitRollDamping(fitInput(ship(150, 7.5, 2.5, 0.7, 0.98, -0.2), 1.44));
    EXPECT_NEAR(result.displacementVolume, 16800.0, 1e-9);
    EXPECT_NEAR(result.restoring / 243256608.0, 1.0, 1e-7);
    EXPECT_NEAR(result.rollInertia / 917118115.84504, 1.0, 1e-7);
    EXPECT_NEAR(result.criticalDamping / 944658757.4268615, 1.0, 1e-7);
    // rho scales the damping and the restoring alike.
    FitInput fresh = fitInput(ship(150, 7.5, 2.5, 0.7, 0.98, -0.2), 1.44);
    fresh.waterDensity = 1000.0;
    const FitResult freshResult = fitRollDamping(fresh);
    EXPECT_NEAR(freshResult.restoring / result.restoring, 1000.0 / 1025.0, 1e-15);
    EXPECT_NEAR(freshResult.linearDamping / result.linearDamping, 1000.0 / 1025.0, 1e-14);
}

// ---------------------------------------------------------------------------------------
// The fit against the method.

TEST(FitAgainstModel, TableHoldsTheMethodAtTheNaturalPeriod) {
    const FitInput input = fitInput(workedExampleShip(), 1.5);
    const FitResult result = fitRollDamping(input);
    ASSERT_EQ(result.amplitudes.size(), 6u);
    // One omega for the period: omegaHat = omega_n sqrt(B / 2g), with the method's g.
    EXPECT_DOUBLE_EQ(
        result.omegaHat,
        result.naturalFrequency * std::sqrt(result.breadth / (2.0 * static_cast<double>(9.81f))));
    for (const FitTableRow& row : result.amplitudes) {
        SCOPED_TRACE(row.rollDeg);
        Particulars p = workedExampleShip();
        p.phiDeg = row.rollDeg;
        p.Tw = result.naturalPeriod;
        const Derived derived = deriveParticulars(p);
        const double B44HAT = rollDamping(p, derived).B44HAT;
        EXPECT_EQ(row.B44HAT, B44HAT);
        EXPECT_EQ(row.B44, dimensionalDamping(B44HAT, p, derived));
        // zeta by its definition: B_eq over the critical damping 2 (I44 + A44) omega_n.
        EXPECT_NEAR(row.zeta, row.B44 / result.criticalDamping, 1e-14 * row.zeta);
    }
}

TEST(FitAgainstModel, RelativeResidualsAreOrthogonalToTheBasis) {
    // A least-squares fit of the relative differences r = (fit - B_eq) / B_eq to a line in
    // the amplitude leaves sum(r / B_eq) = 0 and sum(amplitude r / B_eq) = 0 (the normal
    // equations); the fit's amplitudes are every half degree from 2 to 30. The largest |r|
    // there is the reported residual.
    FitInput input = fitInput(workedExampleShip(), 1.5);
    input.tableAmplitudesDeg.clear();
    for (int i = 0; i <= 56; ++i) input.tableAmplitudesDeg.push_back(2.0 + 0.5 * i);
    const FitResult result = fitRollDamping(input);
    double sum = 0.0, weighted = 0.0, scale = 0.0, largest = 0.0;
    for (const FitTableRow& row : result.amplitudes) {
        const double relative = (row.B44Fit - row.B44) / row.B44;
        largest = std::fmax(largest, std::fabs(relative));
        sum += relative / row.B44;
        weighted += row.rollDeg * relative / row.B44;
        scale += std::fabs(relative) / row.B44;
    }
    EXPECT_LT(std::fabs(sum) / scale, 1e-12);
    EXPECT_LT(std::fabs(weighted) / (scale * 30.0), 1e-12);
    EXPECT_NEAR(result.fitMaxRelativeResidual, largest, 1e-13);
    EXPECT_GT(result.linearDamping, 0.0);
    EXPECT_GT(result.quadraticDamping, 0.0);
}

TEST(FitAgainstModel, ExactForADampingLinearInTheAmplitude) {
    // Without bilge keels the method's B_eq is a straight line in the amplitude (friction
    // and wave are constant, the hull's eddies grow in proportion), so the fit is exact and
    // B1 is the damping at zero amplitude: B_eq(5) - (B_eq(10) - B_eq(5)).
    FitInput input = fitInput(ship(120, 6.2, 4.0, 0.58, 0.92, -0.8), 0.8);
    input.tableAmplitudesDeg = {5, 10};
    const FitResult result = fitRollDamping(input);
    const double at5 = result.amplitudes[0].B44, at10 = result.amplitudes[1].B44;
    EXPECT_LT(result.fitMaxRelativeResidual, 1e-13);
    EXPECT_NEAR(result.linearDamping, 2 * at5 - at10, 1e-12 * at5);
    EXPECT_NEAR(result.quadraticDamping * (8 / (3 * kPi)) * result.naturalFrequency * 5 * kPi / 180,
                at10 - at5, 1e-12 * at5);
}

// Over the narrowest fit range findInvalidFitInput accepts, B2 is still the slope of the
// method's damping to its seven digits: the slope by a central difference of the method
// over 2.0000105 -+ 0.001 deg (truncation error about 1e-7 of it).
TEST(FitAgainstModel, NarrowestRangeKeepsTheMethodsDigits) {
    FitInput input = withFitRange(fitInput(workedExampleShip(), 1.5), 2.0, 2.000021);
    ASSERT_FALSE(findInvalidFitInput(input));
    input.tableAmplitudesDeg = {2.0000105 - 0.001, 2.0000105 + 0.001};
    const FitResult result = fitRollDamping(input);
    const double slopePerDegree = (result.amplitudes[1].B44 - result.amplitudes[0].B44) / 0.002;
    const double expected =
        slopePerDegree / ((8 / (3 * kPi)) * result.naturalFrequency * (kPi / 180));
    EXPECT_NEAR(result.quadraticDamping, expected, 1e-6 * expected);
}

// ---------------------------------------------------------------------------------------
// The decay coefficients against a numerical integration of the decay equation
// (I44 + A44) phi'' + B1 phi' + B2 phi' |phi'| + C44 phi = 0 by fixed-step fourth-order
// Runge-Kutta, from rest at 20 degrees.

struct HalfCycle {
    double meanAmplitude;  // mean of the two extremes [rad]
    double decrement;      // first minus second [rad]
    double duration;       // [s]
};

std::vector<HalfCycle> simulateDecay(const FitResult& fit, double startDeg) {
    const double inertia = fit.rollInertia, B1 = fit.linearDamping, B2 = fit.quadraticDamping,
                 C44 = fit.restoring;
    auto acceleration = [&](double phi, double rate) {
        return -(B1 * rate + B2 * rate * std::fabs(rate) + C44 * phi) / inertia;
    };
    const double h = fit.naturalPeriod / 4000.0;
    double phi = startDeg * kPi / 180.0, rate = 0.0, time = 0.0;
    double previousPhi = phi;
    std::vector<double> extremes{phi}, extremeTimes{0.0};
    while (time < 400.0 * fit.naturalPeriod && std::fabs(extremes.back()) > 1.0 * kPi / 180.0) {
        const double k1p = rate, k1r = acceleration(phi, rate);
        const double k2p = rate + 0.5 * h * k1r,
                     k2r = acceleration(phi + 0.5 * h * k1p, rate + 0.5 * h * k1r);
        const double k3p = rate + 0.5 * h * k2r,
                     k3r = acceleration(phi + 0.5 * h * k2p, rate + 0.5 * h * k2r);
        const double k4p = rate + h * k3r, k4r = acceleration(phi + h * k3p, rate + h * k3r);
        const double nextPhi = phi + h / 6.0 * (k1p + 2 * k2p + 2 * k3p + k4p);
        const double nextRate = rate + h / 6.0 * (k1r + 2 * k2r + 2 * k3r + k4r);
        if (time > 0.0 && rate != 0.0 && (nextRate == 0.0 || (rate > 0) != (nextRate > 0))) {
            // The extreme lies between the steps around phi: the vertex of the parabola
            // through the three values.
            const double curvature = nextPhi - 2 * phi + previousPhi;
            const double offset = 0.5 * (previousPhi - nextPhi) / curvature;
            extremes.push_back(phi - 0.25 * (previousPhi - nextPhi) * offset);
            extremeTimes.push_back(time + offset * h);
        }
        previousPhi = phi;
        phi = nextPhi;
        rate = nextRate;
        time += h;
    }
    std::vector<HalfCycle> halfCycles;
    for (std::size_t i = 0; i + 1 < extremes.size(); ++i) {
        const double first = std::fabs(extremes[i]), second = std::fabs(extremes[i + 1]);
        halfCycles.push_back(
            {(first + second) / 2, first - second, extremeTimes[i + 1] - extremeTimes[i]});
    }
    return halfCycles;
}

struct DecayCase {
    const char* what;
    Particulars particulars;
    double gm;
};

TEST(FitDecay, ExtinctionCoefficientsMatchTheIntegratedDecay) {
    const DecayCase cases[] = {
        {"reference ship with bilge keels", workedExampleShip(), 1.5},
        {"bare hull, low GM", ship(120, 6.2, 4.0, 0.58, 0.92, -0.8), 0.8},
        {"full tanker with bilge keels", ship(250, 5.6, 2.6, 0.82, 0.99, 0.1, 0.3, 0.02), 6.0},
    };
    for (const DecayCase& c : cases) {
        SCOPED_TRACE(c.what);
        FitInput input = fitInput(c.particulars, c.gm);
        const FitResult fit = fitRollDamping(input);
        const std::vector<HalfCycle> halfCycles = simulateDecay(fit, 20.0);

        std::vector<HalfCycle> checked;
        for (const HalfCycle& half : halfCycles) {
            const double meanDeg = half.meanAmplitude * 180.0 / kPi;
            if (meanDeg < 2.0 || meanDeg > 20.0) continue;
            const double predicted = fit.extinctionA * half.meanAmplitude +
                                     fit.extinctionB * half.meanAmplitude * half.meanAmplitude;
            EXPECT_NEAR(half.decrement, predicted, 0.02 * predicted) << "at " << meanDeg << " deg";
            // Half the natural period, lengthened by the damping by far less than 2 %.
            EXPECT_NEAR(half.duration, fit.naturalPeriod / 2, 0.02 * fit.naturalPeriod / 2);
            checked.push_back(half);
        }
        ASSERT_GE(checked.size(), 4u) << "the decay passed too few half cycles to check";

        // The IMO coefficient N = decrement / mean^2 in degrees, at the same amplitudes.
        input.tableAmplitudesDeg.clear();
        for (const HalfCycle& half : checked)
            input.tableAmplitudesDeg.push_back(half.meanAmplitude * 180.0 / kPi);
        const FitResult atHalfCycles = fitRollDamping(input);
        for (std::size_t i = 0; i < checked.size(); ++i) {
            const double meanDeg = checked[i].meanAmplitude * 180.0 / kPi;
            const double simulatedN = checked[i].decrement * 180.0 / kPi / (meanDeg * meanDeg);
            EXPECT_NEAR(atHalfCycles.amplitudes[i].N, simulatedN, 0.02 * simulatedN)
                << "at " << meanDeg << " deg";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Warnings.

struct WarningCase {
    const char* what;
    FitInput input;
    std::vector<std::string> codes;
    std::string firstMessage;  // the whole text of the first warning, when given
};

FitInput withPeriod(FitInput input, double period) {
    input.hasNaturalPeriod = true;
    input.naturalPeriod = period;
    return input;
}

FitInput changedGm(FitInput input, double gm) {
    input.metacentricHeight = gm;
    return input;
}

FitInput changedRho(FitInput input, double rho) {
    input.waterDensity = rho;
    return input;
}

FitInput changedAmplitudes(FitInput input, std::vector<double> amplitudes) {
    input.tableAmplitudesDeg = std::move(amplitudes);
    return input;
}

TEST(FitWarnings, NameWhatIsOutsideOrUnreliable) {
    // The fit over 5 to 20 degrees keeps the residual of these ships under 5 %, so that
    // only the warning a case is about appears.
    const FitInput reference = withFitRange(fitInput(workedExampleShip(), 1.5), 5, 20);
    const WarningCase cases[] = {
        {"inside every range, fitted closely", reference, {}, ""},
        // The method's damping curves upwards below 5 degrees; the relative differences from
        // a line reach 10.9 % at 2 degrees.
        {"fit over 2 to 30 deg",
         fitInput(workedExampleShip(), 1.5),
         {"fit-residual"},
         "the fit differs from the method by up to 10.9 % over 2 to 30 deg (more than 5.0 %)"},
        // Over 10 to 30 degrees the line through the curve crosses zero above 0 degrees.
        {"fit over 10 to 30 deg",
         withFitRange(fitInput(workedExampleShip(), 1.5), 10, 30),
         {"negative-damping"},
         "the linear damping B1 is negative: a simulated roll would gain energy at some "
         "amplitudes; try a narrower fit range"},
        {"B/d and Cb outside",
         withFitRange(fitInput(ship(150, 6.5, 5.0, 0.8, 0.98, -0.2, 0.25, 0.02), 1.5), 5, 20),
         {"b-d"},
         "b-d = 5 lies outside the method's range of validity 2.5 to 4.5"},
        // B = 150 / 6.5 m: omegaHat = (2 pi / 3) sqrt(B / 19.62) = 2.27.
        {"short natural period", withPeriod(reference, 3.0), {"omegaHat"}, ""},
        {"bilge keels too long",
         withFitRange(fitInput(ship(150, 6.5, 3.2, 0.65, 0.98, -0.2, 0.5, 0.02), 1.5), 5, 20),
         {"bk-length"},
         "bk-length = 0.5 lies outside the method's range of validity 0.05 to 0.4"},
        // The eddy component takes the square root of a negative number for Cm above 1.
        {"Cm above 1",
         withFitRange(fitInput(ship(150, 6.5, 3.2, 0.65, 1.5, -0.2, 0.25, 0.02), 1.5), 5, 20),
         {"cm", "non-finite"},
         "cm = 1.5 lies outside the method's range of validity 0.9 to 0.99"},
        // The eddy coefficient is negative above Cb 0.843 (damping_test), inside every range.
        // Without bilge keels the damping then falls with the amplitude at every amplitude.
        {"full hull without bilge keels",
         withFitRange(fitInput(ship(150, 6, 3.7, 0.85, 0.985, -1.4), 2.7), 5, 20),
         {"negative-component", "negative-damping"},
         "the method's eddy component BEHAT is negative for this hull (its eddy formula gives "
         "negative values for full hulls, Cb above about 0.843), so its damping lies below the "
         "sum of the other components"},
        // With bilge keels their share rises faster than the eddies' falls.
        {"full hull with bilge keels",
         withFitRange(fitInput(ship(150, 6, 3.7, 0.85, 0.985, -1.4, 0.25, 0.02), 2.7), 5, 20),
         {"negative-component"},
         ""},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FitResult result = fitRollDamping(c.input);
        std::vector<std::string> codes;
        for (const FitWarning& warning : result.warnings) codes.push_back(warning.code);
        EXPECT_EQ(codes, c.codes);
        if (!c.firstMessage.empty() && !result.warnings.empty()) {
            EXPECT_EQ(result.warnings[0].message, c.firstMessage);
        }
    }
}

// The full hull of the case above: B2 < 0 is the method's (its damping falls with the
// amplitude, BEHAT being proportional to it), so the warning says so instead of advising a
// narrower range, which could not help.
TEST(FitWarnings, NegativeB2OfANegativeEddyComponentSaysWhy) {
    for (const auto& [from, to] : {std::pair{2.0, 30.0}, std::pair{5.0, 6.0}}) {
        const FitResult result = fitRollDamping(
            withFitRange(fitInput(ship(150, 6, 3.7, 0.85, 0.985, -1.4), 2.7), from, to));
        ASSERT_EQ(result.warnings.size(), 2u);
        EXPECT_EQ(result.warnings[1].message,
                  "the quadratic damping B2 is negative: the method's damping falls with the "
                  "amplitude for this hull, since its eddy component BEHAT is negative");
        EXPECT_LT(result.quadraticDamping, 0.0);
    }
}

TEST(FitWarnings, OmegaHatMessageNamesTheNaturalPeriod) {
    const FitResult result =
        fitRollDamping(withPeriod(withFitRange(fitInput(workedExampleShip(), 1.5), 5, 20), 3.0));
    ASSERT_GE(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].message.find("omegaHat = 2.2"), 0u) << result.warnings[0].message;
    EXPECT_NE(result.warnings[0].message.find("at the natural period lies above the method's "
                                              "limit 1"),
              std::string::npos);
}

// A result that is not finite names the input that makes it so, whatever comes before it.
struct NonFiniteCase {
    const char* what;
    FitInput input;
    std::string message;  // the whole text of the non-finite warning
};

TEST(FitWarnings, NonFiniteResultsNameTheirInput) {
    const FitInput reference = withFitRange(fitInput(workedExampleShip(), 1.5), 5, 20);
    const NonFiniteCase cases[] = {
        // C44 = 1025 * 9.81 * 16226 * 1e308 overflows; Tn = 2 C B / sqrt(GM) and with it
        // omegaHat (4e153) are far out of range first.
        {"GM 1e308", changedGm(reference, 1e308),
         "restoring (C44 = rho g volume GM) is not finite for gm = 1e+308 m, rho = 1025 kg/m^3 "
         "and a volume of 16226 m^3"},
        // B44HAT rho volume B^2 sqrt(2g / B) = 1e302 * 16226 * 532.5 * 0.92 overflows.
        {"rho 1e302", changedRho(reference, 1e302),
         "the dimensional damping B44 = B44HAT rho volume B^2 sqrt(2g / B) is not finite for "
         "rho = 1e+302 kg/m^3 and a volume of 16226 m^3"},
        // omega_n = 6.3e-300 rad/s: its square vanishes and C44 / omega_n^2 overflows.
        {"natural period 1e300 s", withPeriod(reference, 1e300),
         "roll_inertia (I44 + A44 = C44 / omega_n^2, with added inertia) is not finite for a "
         "natural period of 1e+300 s, omega_n = 6.28318e-300 rad/s"},
        // Without bilge keels the damping grows in proportion to the amplitude: over 1e160
        // degrees it spans a factor of 1e157 or more, and the weights 1 / B_eq^2 of a fit of
        // relative differences span its square, more than doubles hold.
        {"fit over amplitudes beyond any roll",
         withPeriod(withFitRange(fitInput(ship(150, 6.5, 3.2, 0.65, 0.98, -0.2), 1.5), 1, 1e160),
                    12),
         "the fitted B1 and B2 are not finite: over 1 to 1e+160 deg the method's damping spans "
         "more than a factor of 1e+150 or is zero, beyond what a fit of relative differences "
         "can weigh"},
        // The friction component is infinite at so small an amplitude (its Reynolds number
        // vanishes); Cm above 1 makes the eddy component NaN at every amplitude.
        {"table amplitude 1e-300 deg", changedAmplitudes(reference, {1e-300, 10}),
         "the method's damping B44HAT is not finite at 1 of the 59 amplitudes evaluated, the "
         "first 1e-300 deg"},
        {"Cm 1.5",
         withFitRange(fitInput(ship(150, 6.5, 3.2, 0.65, 1.5, -0.2, 0.25, 0.02), 1.5), 5, 20),
         "the method's damping B44HAT is not finite at 63 of the 63 amplitudes evaluated, the "
         "first 5 deg, with cm outside the method's range"},
    };
    for (const NonFiniteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FitResult result = fitRollDamping(c.input);
        std::vector<std::string> messages;
        for (const FitWarning& warning : result.warnings)
            if (warning.code == "non-finite") messages.push_back(warning.message);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

// ---------------------------------------------------------------------------------------
// Scale: the fit of relative differences does not depend on the unit of the damping, so
// the water density scales B1, B2 and C44 alike and leaves the decay coefficients and the
// residual as they are, down to the smallest and up to the largest density for which the
// damping is finite (the unit B44HAT rho volume B^2 sqrt(2g / B) is 8.0e6 rho here).

TEST(FitScale, AnyWaterDensityScalesTheDampingAlike) {
    const FitResult seaWater = fitRollDamping(fitInput(workedExampleShip(), 1.5));
    for (const double rho : {1e-300, 1e-160, 1.0, 1e140, 1e300}) {
        SCOPED_TRACE(rho);
        FitInput input = fitInput(workedExampleShip(), 1.5);
        input.waterDensity = rho;
        const FitResult result = fitRollDamping(input);
        const double ratio = rho / kSeaWaterDensity;
        EXPECT_NEAR(result.linearDamping / ratio, seaWater.linearDamping,
                    1e-14 * seaWater.linearDamping);
        EXPECT_NEAR(result.quadraticDamping / ratio, seaWater.quadraticDamping,
                    1e-14 * seaWater.quadraticDamping);
        EXPECT_NEAR(result.restoring / ratio, seaWater.restoring, 1e-14 * seaWater.restoring);
        for (double FitResult::*field :
             {&FitResult::alpha, &FitResult::beta, &FitResult::extinctionA, &FitResult::extinctionB,
              &FitResult::fitMaxRelativeResidual})
            EXPECT_NEAR(result.*field, seaWater.*field, 1e-13 * seaWater.*field);
        ASSERT_EQ(result.warnings.size(), 1u);
        EXPECT_EQ(result.warnings[0].code, "fit-residual");
    }
}

// ---------------------------------------------------------------------------------------
// Input checks.

struct InvalidCase {
    const char* what;
    FitInput input;
    const char* name;  // nullptr: valid
};

FitInput changed(FitInput input, void (*change)(FitInput&)) {
    change(input);
    return input;
}

TEST(FitInputCheck, NamesTheFirstInvalidInput) {
    const FitInput valid = fitInput(workedExampleShip(), 1.5);
    const InvalidCase cases[] = {
        {"valid", valid, nullptr},
        {"roll amplitude and wave period are not read",
         changed(valid, [](FitInput& i) { i.particulars.phiDeg = i.particulars.Tw = kNaN; }),
         nullptr},
        {"Lpp zero", changed(valid, [](FitInput& i) { i.particulars.Lpp = 0; }), "lpp"},
        {"Cb NaN", changed(valid, [](FitInput& i) { i.particulars.Cb = kNaN; }), "cb"},
        {"bilge keel breadth zero", changed(valid, [](FitInput& i) { i.particulars.bBKOverB = 0; }),
         "bk-breadth"},
        {"GM zero", changed(valid, [](FitInput& i) { i.metacentricHeight = 0; }), "gm"},
        {"GM negative", changed(valid, [](FitInput& i) { i.metacentricHeight = -1; }), "gm"},
        {"GM infinite",
         changed(
             valid,
             [](FitInput& i) { i.metacentricHeight = std::numeric_limits<double>::infinity(); }),
         "gm"},
        {"given period zero", changed(valid, [](FitInput& i) { i.hasNaturalPeriod = true; }),
         "natural-period"},
        {"period ignored when not given", changed(valid, [](FitInput& i) { i.naturalPeriod = -1; }),
         nullptr},
        // C = 0.373 + 0.023 * 3.2 - 0.043 * 11 < 0.
        {"IMO estimate negative", changed(valid, [](FitInput& i) { i.particulars.Lpp = 1100; }),
         "natural-period"},
        {"IMO estimate negative but period given",
         changed(valid,
                 [](FitInput& i) {
                     i.particulars.Lpp = 1100;
                     i.hasNaturalPeriod = true;
                     i.naturalPeriod = 30;
                 }),
         nullptr},
        {"rho zero", changed(valid, [](FitInput& i) { i.waterDensity = 0; }), "rho"},
        {"fit from zero", changed(valid, [](FitInput& i) { i.fitFromDeg = 0; }), "fit-range"},
        {"fit range reversed",
         changed(valid, [](FitInput& i) { i.fitFromDeg = 30, i.fitToDeg = 2; }), "fit-range"},
        {"fit range empty", changed(valid, [](FitInput& i) { i.fitToDeg = 2; }), "fit-range"},
        {"fit range to NaN", changed(valid, [](FitInput& i) { i.fitToDeg = kNaN; }), "fit-range"},
        // TO - FROM must be at least 1e-5 TO (kFitRangeMinimumRelativeWidth).
        {"fit range 5e-15 of TO",
         changed(valid, [](FitInput& i) { i.fitFromDeg = 2, i.fitToDeg = 2.00000000000001; }),
         "fit-range"},
        {"fit range 0.95e-5 of TO",
         changed(valid, [](FitInput& i) { i.fitFromDeg = 2, i.fitToDeg = 2.000019; }), "fit-range"},
        {"fit range 1.05e-5 of TO",
         changed(valid, [](FitInput& i) { i.fitFromDeg = 2, i.fitToDeg = 2.000021; }), nullptr},
        {"fit range 0.95e-5 of TO far from zero",
         changed(valid, [](FitInput& i) { i.fitFromDeg = 40, i.fitToDeg = 40.00038; }),
         "fit-range"},
        {"table amplitude zero",
         changed(valid,
                 [](FitInput& i) {
                     i.tableAmplitudesDeg = {5, 0};
                 }),
         "amplitudes"},
        {"empty table", changed(valid, [](FitInput& i) { i.tableAmplitudesDeg.clear(); }),
         "amplitudes"},
        {"longest table",
         changed(valid,
                 [](FitInput& i) { i.tableAmplitudesDeg.assign(kMaxTableAmplitudes, 10.0); }),
         nullptr},
        {"table too long",
         changed(valid,
                 [](FitInput& i) { i.tableAmplitudesDeg.assign(kMaxTableAmplitudes + 1, 10.0); }),
         "amplitudes"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto invalid = findInvalidFitInput(c.input);
        if (c.name == nullptr) {
            EXPECT_FALSE(invalid) << invalid->name;
        } else {
            ASSERT_TRUE(invalid);
            EXPECT_EQ(invalid->name, c.name);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The solver files, parsed back.

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first six blank-separated numbers of a line, as HydroDyn reads them, and the rest.
std::vector<double> sixNumbers(const std::string& line, std::string& rest) {
    std::vector<double> numbers;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (int i = 0; i < 6; ++i) {
        while (at < end && *at == ' ') ++at;
        double value = kNaN;
        const auto parsed = std::from_chars(at, end, value);
        if (parsed.ec != std::errc()) break;
        numbers.push_back(value);
        at = parsed.ptr;
    }
    rest.assign(at, end);
    return numbers;
}

void expectRollMatrix(const std::vector<std::string>& lines, std::size_t first, double rollRoll,
                      const std::string& label) {
    for (std::size_t row = 0; row < 6; ++row) {
        SCOPED_TRACE("line " + std::to_string(first + row + 1));
        std::string rest;
        const std::vector<double> numbers = sixNumbers(lines[first + row], rest);
        ASSERT_EQ(numbers.size(), 6u);
        for (std::size_t column = 0; column < 6; ++column)
            EXPECT_EQ(numbers[column], row == 3 && column == 3 ? rollRoll : 0.0);
        EXPECT_EQ(rest, row == 0 ? label : "");
    }
}

TEST(FitSolverFiles, HydroDynBlocksParseBackToB1AndB2) {
    const FitResult result = fitRollDamping(fitInput(workedExampleShip(), 1.5));
    const std::string text = hydroDynDampingBlocks(result.linearDamping, result.quadraticDamping);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(text.back(), '\n');
    expectRollMatrix(lines, 0, result.linearDamping,
                     "   AddBLin  - Additional linear damping(N/(m/s), N/(rad/s), N-m/(m/s), "
                     "N-m/(rad/s))");
    expectRollMatrix(lines, 6, result.quadraticDamping,
                     "   AddBQuad - Additional quadratic drag(N/(m/s)^2, N/(rad/s)^2, "
                     "N-m/(m/s)^2, N-m/(rad/s)^2)");
    // The layout of HydroDyn's sample files: fields of 14 characters.
    EXPECT_EQ(
        lines[1],
        "             0             0             0             0             0             0");
}

TEST(FitSolverFiles, MatrixParsesBackToB1) {
    const FitResult result = fitRollDamping(fitInput(workedExampleShip(), 1.5));
    const std::vector<std::string> lines = linesOf(linearDampingMatrix(result.linearDamping));
    ASSERT_EQ(lines.size(), 6u);
    expectRollMatrix(lines, 0, result.linearDamping, "");
}

TEST(FitSolverFiles, WideNumbersAreWrittenInFull) {
    FitResult result;
    result.linearDamping = 123456789.12345679;  // 18 characters, wider than its field
    const std::vector<std::string> lines = linesOf(linearDampingMatrix(result.linearDamping));
    EXPECT_EQ(lines[3],
              "             0             0             0 123456789.12345679"
              "             0             0");
}

// ---------------------------------------------------------------------------------------
// The names every front end uses.

TEST(FitQuantities, NamesAreUniqueAndEveryQuantityHasAUnit) {
    std::vector<std::string_view> names;
    for (const FitQuantity& q : kFitQuantities) names.push_back(q.name);
    for (const FitTableColumn& c : kFitTableColumns) names.push_back(c.name);
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
    for (const FitQuantity& q : kFitQuantities) EXPECT_FALSE(q.unit.empty()) << q.name;
}

}  // namespace
