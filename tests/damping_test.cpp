#include "damping/damping.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

// The case tables name only the particulars that differ from the reference hull and only the
// figures the method lists; every other member keeps its default on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The particulars as the naval architect types them; the defaults are the reference hull used
// throughout the method's worked figures (with bilge keels).
struct Entered {
    double Lpp = 100.0;
    double LppOverB = 6.0;
    double BOverD = 3.0;
    double Cb = 0.7;
    double Cm = 0.95;
    double OGOverD = -0.3;
    double phiDeg = 10.0;
    double Tw = 10.0;
    char withBilgeKeel = 'Y';
    double lBKOverLpp = 0.25;
    double bBKOverB = 0.025;
};

std::ostream& operator<<(std::ostream& out, const Entered& e) {
    return out << "Lpp " << e.Lpp << ", Lpp/B " << e.LppOverB << ", B/d " << e.BOverD << ", Cb "
               << e.Cb << ", Cm " << e.Cm << ", OG/d " << e.OGOverD << ", phi " << e.phiDeg
               << ", Tw " << e.Tw << ", bilge keel '" << e.withBilgeKeel << "' " << e.lBKOverLpp
               << " " << e.bBKOverB;
}

// The record as the dialogue hands it over: entered values plus the derived ones.
ShipParticulars particularsFrom(const Entered& e) {
    ShipParticulars p;
    p.Lpp = e.Lpp;
    p.LppOverB = e.LppOverB;
    p.BOverD = e.BOverD;
    p.Cb = e.Cb;
    p.Cm = e.Cm;
    p.OGOverD = e.OGOverD;
    p.phiDeg = e.phiDeg;
    p.Tw = e.Tw;
    p.withBilgeKeel = e.withBilgeKeel;
    p.lBKOverLpp = e.lBKOverLpp;
    p.bBKOverB = e.bBKOverB;
    deriveParticulars(p);
    return p;
}

DampingComponents dampingOf(const Entered& e) { return rollDamping(particularsFrom(e)); }

// A value rounded to the given number of significant digits, in scientific notation, so that
// a figure printed to that many digits compares exactly and a failure shows both roundings.
std::string significant(double value, int digits) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, digits - 1);
    return std::string(buffer, result.ptr);
}

std::string full(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void expectDigits(const char* name, double actual, double expected, int digits) {
    EXPECT_EQ(significant(actual, digits), significant(expected, digits))
        << name << " is " << full(actual) << ", expected " << full(expected);
}

// The method's figures for one set of particulars, to six significant digits; a component
// the figures do not list is not checked.
struct Expected {
    std::optional<double> BFHAT;
    std::optional<double> BWHAT;
    std::optional<double> BEHAT;
    std::optional<double> BBKHAT;
    std::optional<double> B44HAT;
};

struct ModelCase {
    Entered entered;
    Expected expected;
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.entered; }

class PublishedFigures : public testing::TestWithParam<ModelCase> {};

TEST_P(PublishedFigures, AgreeToSixDigits) {
    const ModelCase& c = GetParam();
    const DampingComponents d = dampingOf(c.entered);
    const auto check = [](const char* name, double actual, const std::optional<double>& expected) {
        if (expected) expectDigits(name, actual, *expected, 6);
    };
    check("BFHAT", d.BFHAT, c.expected.BFHAT);
    check("BWHAT", d.BWHAT, c.expected.BWHAT);
    check("BEHAT", d.BEHAT, c.expected.BEHAT);
    check("BBKHAT", d.BBKHAT, c.expected.BBKHAT);
    check("B44HAT", d.B44HAT, c.expected.B44HAT);
}

// clang-format off
// The reference hull: every component and the total.
const ModelCase kReferenceCases[] = {
    {{}, {.BFHAT = 4.32986e-05, .BWHAT = 0.00112889, .BEHAT = 0.000768142, .BBKHAT = 0.00426825, .B44HAT = 0.00620857}},
    {{.withBilgeKeel = 'N'}, {.BBKHAT = 0.0, .B44HAT = 0.00194033}},
};
INSTANTIATE_TEST_SUITE_P(Reference, PublishedFigures, testing::ValuesIn(kReferenceCases));

// Friction at the corners of the accepted hull ranges and at the two ends of OG/d.
const ModelCase kFrictionCases[] = {
    {{.OGOverD = -1.5}, {.BFHAT = 1.04149e-04}},
    {{.OGOverD = 0.2}, {.BFHAT = 2.57016e-05}},
    {{.BOverD = 2.5, .Cb = 0.5, .OGOverD = -1.5}, {.BFHAT = 1.21844e-04}},
    {{.BOverD = 2.5, .Cb = 0.5, .OGOverD = 0.2}, {.BFHAT = 2.11734e-05}},
    {{.BOverD = 2.5, .Cb = 0.85, .OGOverD = -1.5}, {.BFHAT = 1.28313e-04}},
    {{.BOverD = 2.5, .Cb = 0.85, .OGOverD = 0.2}, {.BFHAT = 3.26812e-05}},
    {{.BOverD = 4.5, .Cb = 0.5, .OGOverD = -1.5}, {.BFHAT = 6.80027e-05}},
    {{.BOverD = 4.5, .Cb = 0.5, .OGOverD = 0.2}, {.BFHAT = 1.69508e-05}},
    {{.BOverD = 4.5, .Cb = 0.85, .OGOverD = -1.5}, {.BFHAT = 8.90551e-05}},
    {{.BOverD = 4.5, .Cb = 0.85, .OGOverD = 0.2}, {.BFHAT = 3.24678e-05}},
};
INSTANTIATE_TEST_SUITE_P(Friction, PublishedFigures, testing::ValuesIn(kFrictionCases));

// Wave at the corners of the accepted hull ranges.
const ModelCase kWaveCases[] = {
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BWHAT = 0.0782921}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BWHAT = 0.00321764}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BWHAT = 0.0962438}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BWHAT = 0.00313241}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BWHAT = 0.0882329}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BWHAT = 0.00170598}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BWHAT = 0.134255}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BWHAT = 0.00161664}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BWHAT = 0.000791396}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BWHAT = 0.0100541}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BWHAT = 0.00121915}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BWHAT = 0.00954244}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BWHAT = 0.000833501}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BWHAT = 0.00743250}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BWHAT = 0.00270519}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BWHAT = 0.00659024}},
};
INSTANTIATE_TEST_SUITE_P(Wave, PublishedFigures, testing::ValuesIn(kWaveCases));

// Eddy: proportional to the roll amplitude, the OG/d = 0 case where the offset vanishes, both
// ends of Cm, the negative damping beyond the sign change in Cb, and the corners.
const ModelCase kEddyCases[] = {
    {{.phiDeg = 20.0}, {.BEHAT = 0.00153628}},
    {{.phiDeg = 5.0}, {.BEHAT = 0.000384071}},
    {{.OGOverD = 0.0}, {.BEHAT = 0.000478250}},
    {{.Cm = 0.9}, {.BEHAT = 0.000394710}},
    {{.Cm = 0.99}, {.BEHAT = 0.00151071}},
    {{.Cb = 0.85}, {.BEHAT = -0.000354375}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BEHAT = 0.0364075}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BEHAT = 0.00107067}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BEHAT = 0.0437116}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BEHAT = 0.00176525}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BEHAT = -0.00100172}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BEHAT = -0.000103144}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BEHAT = -0.00589808}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BEHAT = -0.000985683}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BEHAT = 0.00271651}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BEHAT = 0.000254096}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BEHAT = 0.00389566}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BEHAT = 0.000681033}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BEHAT = -0.000128140}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BEHAT = -4.40594e-05}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BEHAT = -0.000414003}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BEHAT = -0.000196105}},
};
INSTANTIATE_TEST_SUITE_P(Eddy, PublishedFigures, testing::ValuesIn(kEddyCases));

// Bilge keel and total: OG/d = 0, a very large roll amplitude short of overflow, the keel
// ratios, and the corners of the hull ranges (where the total sums all four components).
const ModelCase kBilgeKeelCases[] = {
    {{.OGOverD = 0.0}, {.BBKHAT = 0.00293128, .B44HAT = 0.00483310}},
    {{.OGOverD = 0.2, .phiDeg = 1000.0}, {.BBKHAT = 2.51877e+105}},
    {{.lBKOverLpp = 0.1, .bBKOverB = 0.01}, {.BBKHAT = 0.000990642, .B44HAT = 0.00293097}},
    {{.lBKOverLpp = 0.1, .bBKOverB = 0.05}, {.BBKHAT = 0.00443524, .B44HAT = 0.00637557}},
    {{.lBKOverLpp = 0.4, .bBKOverB = 0.01}, {.BBKHAT = 0.00358587, .B44HAT = 0.00552620}},
    {{.lBKOverLpp = 0.4, .bBKOverB = 0.05}, {.BBKHAT = 0.0157694, .B44HAT = 0.0177097}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BBKHAT = 0.0204817, .B44HAT = 0.135303}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BBKHAT = 0.00192709, .B44HAT = 0.00623658}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BBKHAT = 0.0464463, .B44HAT = 0.186524}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BBKHAT = 0.00562083, .B44HAT = 0.0105397}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BBKHAT = 0.0113434, .B44HAT = 0.0987029}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BBKHAT = 0.00102255, .B44HAT = 0.00265807}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BBKHAT = 0.0331506, .B44HAT = 0.161636}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BBKHAT = 0.00394984, .B44HAT = 0.00461348}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BBKHAT = 0.0107029, .B44HAT = 0.0142788}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BBKHAT = 0.00285018, .B44HAT = 0.0131753}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BBKHAT = 0.0215093, .B44HAT = 0.0266922}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BBKHAT = 0.00727237, .B44HAT = 0.0175128}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BBKHAT = 0.00559012, .B44HAT = 0.00638454}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BBKHAT = 0.00142626, .B44HAT = 0.00884716}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BBKHAT = 0.0144781, .B44HAT = 0.0168583}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BBKHAT = 0.00481948, .B44HAT = 0.0112461}},
};
INSTANTIATE_TEST_SUITE_P(BilgeKeel, PublishedFigures, testing::ValuesIn(kBilgeKeelCases));
// clang-format on

// The results file of a complete run, whose figures were printed to sixteen digits. The wave
// component may differ from them beyond the seventh digit (its polynomials cancel heavily and
// their summation order is free); every figure must agree to seven.
TEST(RollDamping, MatchesTheCompleteRunToSevenDigits) {
    const Entered withKeels{.Lpp = 150.0,
                            .LppOverB = 6.5,
                            .BOverD = 3.2,
                            .Cb = 0.65,
                            .Cm = 0.98,
                            .OGOverD = -0.2,
                            .phiDeg = 10.0,
                            .Tw = 12.0,
                            .withBilgeKeel = 'Y',
                            .lBKOverLpp = 0.25,
                            .bBKOverB = 0.02};
    const DampingComponents d = dampingOf(withKeels);
    expectDigits("BFHAT", d.BFHAT, 2.814150549460216E-005, 7);
    expectDigits("BWHAT", d.BWHAT, 9.454338567477131E-004, 7);
    expectDigits("BEHAT", d.BEHAT, 1.237635254839432E-003, 7);
    expectDigits("BBKHAT", d.BBKHAT, 5.135433325629104E-003, 7);
    expectDigits("B44HAT", d.B44HAT, 7.346643942710852E-003, 7);

    Entered withoutKeels = withKeels;
    withoutKeels.withBilgeKeel = 'N';
    expectDigits("B44HAT without bilge keels", dampingOf(withoutKeels).B44HAT,
                 2.211210617081748E-003, 7);
}

// The friction, eddy and bilge keel formulas leave almost no freedom of order, so they match
// the complete run to its last printed digit, within a few units of the last bit for the
// math library. Six digits could not tell a single-precision constant (pi, 0.95, 1.328) from
// its double, nor a regrouped formula; this can.
TEST(RollDamping, FixedFormulasMatchTheCompleteRunToFifteenDigits) {
    const DampingComponents d = dampingOf({.Lpp = 150.0,
                                           .LppOverB = 6.5,
                                           .BOverD = 3.2,
                                           .Cb = 0.65,
                                           .Cm = 0.98,
                                           .OGOverD = -0.2,
                                           .phiDeg = 10.0,
                                           .Tw = 12.0,
                                           .withBilgeKeel = 'Y',
                                           .lBKOverLpp = 0.25,
                                           .bBKOverB = 0.02});
    const auto expectClose = [](const char* name, double actual, double expected) {
        EXPECT_NEAR(actual, expected, 1e-15 * expected) << name << " is " << full(actual);
    };
    expectClose("BFHAT", d.BFHAT, 2.814150549460216E-005);
    expectClose("BEHAT", d.BEHAT, 1.237635254839432E-003);
    expectClose("BBKHAT", d.BBKHAT, 5.135433325629104E-003);
}

// Inputs that the dialogue lets through but the formulas cannot handle give NaN, never a
// plausible-looking number: a zero roll amplitude (0 * infinity in the friction), a negative
// wave period (square root and logarithm of negative numbers), a zero length (zero breadth).
struct NotANumberCase {
    const char* name;
    Entered entered;
    bool frictionIsNaN;
    bool waveIsNaN;
};

std::ostream& operator<<(std::ostream& out, const NotANumberCase& c) { return out << c.name; }

class NotANumber : public testing::TestWithParam<NotANumberCase> {};

TEST_P(NotANumber, FlowsIntoTheTotal) {
    const NotANumberCase& c = GetParam();
    const DampingComponents d = dampingOf(c.entered);
    EXPECT_EQ(std::isnan(d.BFHAT), c.frictionIsNaN) << "BFHAT " << full(d.BFHAT);
    EXPECT_EQ(std::isnan(d.BWHAT), c.waveIsNaN) << "BWHAT " << full(d.BWHAT);
    EXPECT_TRUE(std::isnan(d.B44HAT)) << "B44HAT " << full(d.B44HAT);
}

const NotANumberCase kNotANumberCases[] = {
    {"ZeroRollAmplitude", {.phiDeg = 0.0}, true, false},
    {"NegativeWavePeriod", {.Tw = -10.0}, true, true},
    {"ZeroLength", {.Lpp = 0.0}, true, true},
};
INSTANTIATE_TEST_SUITE_P(Inputs, NotANumber, testing::ValuesIn(kNotANumberCases),
                         [](const testing::TestParamInfo<NotANumberCase>& param) {
                             return std::string(param.param.name);
                         });

// Without roll the eddy damping is zero with the sign of its coefficient, which changes sign
// near Cb = 0.845, and the bilge keel damping stays finite.
TEST(RollDamping, ZeroRollAmplitudeKeepsEddySignAndBilgeKeel) {
    const DampingComponents reference = dampingOf({.phiDeg = 0.0});
    EXPECT_EQ(reference.BEHAT, 0.0);
    EXPECT_FALSE(std::signbit(reference.BEHAT));
    expectDigits("BBKHAT", reference.BBKHAT, 0.000956858, 6);

    const DampingComponents fullHull = dampingOf({.Cb = 0.85, .phiDeg = 0.0});
    EXPECT_EQ(fullHull.BEHAT, 0.0);
    EXPECT_TRUE(std::signbit(fullHull.BEHAT)) << "BEHAT " << full(fullHull.BEHAT);
}

// The friction does not depend on the roll amplitude: it cancels through the square root.
TEST(FrictionComponent, IndependentOfRollAmplitude) {
    const double reference = frictionComponent(particularsFrom({}));
    for (const double phiDeg : {1.0, 5.0, 30.0, 90.0}) {
        const double other = frictionComponent(particularsFrom({.phiDeg = phiDeg}));
        EXPECT_NEAR(other, reference, 5e-14 * reference) << phiDeg << " degrees: " << full(other);
    }
}

TEST(EddyComponent, ProportionalToRollAmplitude) {
    const double at10 = eddyComponent(particularsFrom({}));
    const double at20 = eddyComponent(particularsFrom({.phiDeg = 20.0}));
    EXPECT_NEAR(at20, 2.0 * at10, 4e-16 * at20) << full(at20) << " against " << full(at10);
}

// With OG/d = 0 the amplitude correction is multiplied by zero, so Cm has no influence at all.
TEST(WaveComponent, IndependentOfMidshipCoefficientWhenOGdIsZero) {
    const double reference = waveComponent(particularsFrom({.OGOverD = 0.0}));
    for (const double Cm : {0.9, 0.93, 0.99}) {
        EXPECT_EQ(waveComponent(particularsFrom({.Cm = Cm, .OGOverD = 0.0})), reference)
            << "Cm " << Cm;
    }
}

// A very long wave period puts ln(omegaHat) far from the centre of the bell: the wave damping
// becomes tiny and finally underflows to zero, without any trap.
TEST(WaveComponent, VanishesForVeryLongWavePeriods) {
    const double long_ = waveComponent(particularsFrom({.Tw = 1e6}));
    EXPECT_GT(long_, 1.4e-197);
    EXPECT_LT(long_, 1.6e-197);
    EXPECT_EQ(waveComponent(particularsFrom({.Tw = 1e30})), 0.0);
}

// Hundreds of degrees of roll drive the bilge keel exponent out of range: with the centre of
// gravity below the waterline (OG/d > 0) to +infinity, above it (OG/d < 0) to zero.
TEST(BilgeKeelComponent, OverflowsAndUnderflowsWithoutTrapping) {
    const DampingComponents overflow = dampingOf({.OGOverD = 0.2, .phiDeg = 1700.0});
    EXPECT_EQ(overflow.BBKHAT, std::numeric_limits<double>::infinity());
    EXPECT_EQ(overflow.B44HAT, std::numeric_limits<double>::infinity());

    const DampingComponents underflow = dampingOf({.OGOverD = -0.3, .phiDeg = 1500.0});
    EXPECT_EQ(underflow.BBKHAT, 0.0);
    EXPECT_TRUE(std::isfinite(underflow.B44HAT)) << full(underflow.B44HAT);
}

// N and n mean no bilge keels: a positive zero, the ratios never read (they may hold anything
// from an earlier pass), and the total exactly the sum of the other three. Every other answer
// means yes.
TEST(BilgeKeelComponent, AnswerDecides) {
    const DampingComponents yes = dampingOf({});
    for (const char answer : {'N', 'n'}) {
        const DampingComponents no =
            dampingOf({.withBilgeKeel = answer, .lBKOverLpp = kNaN, .bBKOverB = kNaN});
        EXPECT_EQ(no.BBKHAT, 0.0) << answer;
        EXPECT_FALSE(std::signbit(no.BBKHAT)) << answer;
        EXPECT_EQ(no.B44HAT, (yes.BFHAT + yes.BWHAT) + yes.BEHAT) << answer;
    }
    for (const char answer : {'y', 'X', '\0'}) {
        EXPECT_EQ(dampingOf({.withBilgeKeel = answer}).BBKHAT, yes.BBKHAT)
            << "answer byte " << int(answer);
    }
}

}  // namespace
