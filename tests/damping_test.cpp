#include "rolldamp/damping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Every expected figure below is the method's own: its published worked figures (six
// significant digits) and the results file of a complete run of the method's program (sixteen
// digits). The case tables name only the particulars that differ from the reference hull and
// only the figures the method lists; every other member keeps its default on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace rolldamp;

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
    bool hasBilgeKeels = true;
    double lBKOverLpp = 0.25;
    double bBKOverB = 0.025;
};

std::ostream& operator<<(std::ostream& out, const Entered& e) {
    return out << "Lpp " << e.Lpp << ", Lpp/B " << e.LppOverB << ", B/d " << e.BOverD << ", Cb "
               << e.Cb << ", Cm " << e.Cm << ", OG/d " << e.OGOverD << ", phi " << e.phiDeg
               << ", Tw " << e.Tw << ", bilge keels " << e.hasBilgeKeels << " " << e.lBKOverLpp
               << " " << e.bBKOverB;
}

Particulars particularsFrom(const Entered& e) {
    Particulars p;
    p.Lpp = e.Lpp;
    p.LppOverB = e.LppOverB;
    p.BOverD = e.BOverD;
    p.Cb = e.Cb;
    p.Cm = e.Cm;
    p.OGOverD = e.OGOverD;
    p.phiDeg = e.phiDeg;
    p.Tw = e.Tw;
    p.hasBilgeKeels = e.hasBilgeKeels;
    p.lBKOverLpp = e.lBKOverLpp;
    p.bBKOverB = e.bBKOverB;
    return p;
}

// One component of the model for the entered particulars.
double componentOf(double (*component)(const Particulars&, const Derived&), const Entered& e) {
    const Particulars p = particularsFrom(e);
    return component(p, deriveParticulars(p));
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
    {{.hasBilgeKeels = false}, {.BBKHAT = 0.0, .B44HAT = 0.00194033}},
};
INSTANTIATE_TEST_SUITE_P(Reference, PublishedFigures, testing::ValuesIn(kReferenceCases));

// Friction at the two ends of OG/d.
const ModelCase kFrictionCases[] = {
    {{.OGOverD = -1.5}, {.BFHAT = 1.04149e-04}},
    {{.OGOverD = 0.2}, {.BFHAT = 2.57016e-05}},
};
INSTANTIATE_TEST_SUITE_P(Friction, PublishedFigures, testing::ValuesIn(kFrictionCases));

// The sixteen corners of the accepted hull ranges (B/d, Cb, Cm, OG/d at both ends, the rest of
// the reference hull): every component and the total. The friction does not depend on Cm; the
// method lists it for the eight corners of B/d, Cb and OG/d.
const ModelCase kCornerCases[] = {
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BFHAT = 1.21844e-04, .BWHAT = 0.0782921, .BEHAT = 0.0364075, .BBKHAT = 0.0204817, .B44HAT = 0.135303}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BFHAT = 2.11734e-05, .BWHAT = 0.00321764, .BEHAT = 0.00107067, .BBKHAT = 0.00192709, .B44HAT = 0.00623658}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BFHAT = 1.21844e-04, .BWHAT = 0.0962438, .BEHAT = 0.0437116, .BBKHAT = 0.0464463, .B44HAT = 0.186524}},
    {{.BOverD = 2.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BFHAT = 2.11734e-05, .BWHAT = 0.00313241, .BEHAT = 0.00176525, .BBKHAT = 0.00562083, .B44HAT = 0.0105397}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BFHAT = 1.28313e-04, .BWHAT = 0.0882329, .BEHAT = -0.00100172, .BBKHAT = 0.0113434, .B44HAT = 0.0987029}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BFHAT = 3.26812e-05, .BWHAT = 0.00170598, .BEHAT = -0.000103144, .BBKHAT = 0.00102255, .B44HAT = 0.00265807}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BFHAT = 1.28313e-04, .BWHAT = 0.134255, .BEHAT = -0.00589808, .BBKHAT = 0.0331506, .B44HAT = 0.161636}},
    {{.BOverD = 2.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BFHAT = 3.26812e-05, .BWHAT = 0.00161664, .BEHAT = -0.000985683, .BBKHAT = 0.00394984, .B44HAT = 0.00461348}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = -1.5}, {.BFHAT = 6.80027e-05, .BWHAT = 0.000791396, .BEHAT = 0.00271651, .BBKHAT = 0.0107029, .B44HAT = 0.0142788}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.9, .OGOverD = 0.2}, {.BFHAT = 1.69508e-05, .BWHAT = 0.0100541, .BEHAT = 0.000254096, .BBKHAT = 0.00285018, .B44HAT = 0.0131753}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, {.BFHAT = 6.80027e-05, .BWHAT = 0.00121915, .BEHAT = 0.00389566, .BBKHAT = 0.0215093, .B44HAT = 0.0266922}},
    {{.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = 0.2}, {.BFHAT = 1.69508e-05, .BWHAT = 0.00954244, .BEHAT = 0.000681033, .BBKHAT = 0.00727237, .B44HAT = 0.0175128}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = -1.5}, {.BFHAT = 8.90551e-05, .BWHAT = 0.000833501, .BEHAT = -0.000128140, .BBKHAT = 0.00559012, .B44HAT = 0.00638454}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, {.BFHAT = 3.24678e-05, .BWHAT = 0.00743250, .BEHAT = -4.40594e-05, .BBKHAT = 0.00142626, .B44HAT = 0.00884716}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = -1.5}, {.BFHAT = 8.90551e-05, .BWHAT = 0.00270519, .BEHAT = -0.000414003, .BBKHAT = 0.0144781, .B44HAT = 0.0168583}},
    {{.BOverD = 4.5, .Cb = 0.85, .Cm = 0.99, .OGOverD = 0.2}, {.BFHAT = 3.24678e-05, .BWHAT = 0.00659024, .BEHAT = -0.000196105, .BBKHAT = 0.00481948, .B44HAT = 0.0112461}},
};
INSTANTIATE_TEST_SUITE_P(Corners, PublishedFigures, testing::ValuesIn(kCornerCases));

// Eddy: proportional to the roll amplitude, the OG/d = 0 case where the offset vanishes, both
// ends of Cm, and the negative damping beyond the sign change in Cb.
const ModelCase kEddyCases[] = {
    {{.phiDeg = 20.0}, {.BEHAT = 0.00153628}},
    {{.phiDeg = 5.0}, {.BEHAT = 0.000384071}},
    {{.OGOverD = 0.0}, {.BEHAT = 0.000478250}},
    {{.Cm = 0.9}, {.BEHAT = 0.000394710}},
    {{.Cm = 0.99}, {.BEHAT = 0.00151071}},
    {{.Cb = 0.85}, {.BEHAT = -0.000354375}},
};
INSTANTIATE_TEST_SUITE_P(Eddy, PublishedFigures, testing::ValuesIn(kEddyCases));

// Bilge keel and total: OG/d = 0, a very large roll amplitude short of overflow, the keel
// ratios.
const ModelCase kBilgeKeelCases[] = {
    {{.OGOverD = 0.0}, {.BBKHAT = 0.00293128, .B44HAT = 0.00483310}},
    {{.OGOverD = 0.2, .phiDeg = 1000.0}, {.BBKHAT = 2.51877e+105}},
    {{.lBKOverLpp = 0.1, .bBKOverB = 0.01}, {.BBKHAT = 0.000990642, .B44HAT = 0.00293097}},
    {{.lBKOverLpp = 0.1, .bBKOverB = 0.05}, {.BBKHAT = 0.00443524, .B44HAT = 0.00637557}},
    {{.lBKOverLpp = 0.4, .bBKOverB = 0.01}, {.BBKHAT = 0.00358587, .B44HAT = 0.00552620}},
    {{.lBKOverLpp = 0.4, .bBKOverB = 0.05}, {.BBKHAT = 0.0157694, .B44HAT = 0.0177097}},
};
INSTANTIATE_TEST_SUITE_P(BilgeKeel, PublishedFigures, testing::ValuesIn(kBilgeKeelCases));
// clang-format on

// The results file of a complete run of the method's program, printed to sixteen digits. The
// wave component may differ from it beyond the seventh digit (its polynomials cancel heavily
// and their summation order is free); every figure must agree to seven, and the wave
// component, summed from the constant term up, to the nine its comment claims.
TEST(RollDamping, MatchesTheCompleteRun) {
    const Entered withKeels{.Lpp = 150.0,
                            .LppOverB = 6.5,
                            .BOverD = 3.2,
                            .Cb = 0.65,
                            .Cm = 0.98,
                            .OGOverD = -0.2,
                            .phiDeg = 10.0,
                            .Tw = 12.0,
                            .hasBilgeKeels = true,
                            .lBKOverLpp = 0.25,
                            .bBKOverB = 0.02};
    const DampingComponents d = dampingOf(withKeels);
    expectDigits("BFHAT", d.BFHAT, 2.814150549460216E-005, 7);
    expectDigits("BWHAT", d.BWHAT, 9.454338567477131E-004, 9);
    expectDigits("BEHAT", d.BEHAT, 1.237635254839432E-003, 7);
    expectDigits("BBKHAT", d.BBKHAT, 5.135433325629104E-003, 7);
    expectDigits("B44HAT", d.B44HAT, 7.346643942710852E-003, 7);

    Entered withoutKeels = withKeels;
    withoutKeels.hasBilgeKeels = false;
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
                                           .hasBilgeKeels = true,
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
    const double reference = componentOf(&frictionComponent, {});
    for (const double phiDeg : {1.0, 5.0, 30.0, 90.0}) {
        const double other = componentOf(&frictionComponent, {.phiDeg = phiDeg});
        EXPECT_NEAR(other, reference, 5e-14 * reference) << phiDeg << " degrees: " << full(other);
    }
}

TEST(EddyComponent, ProportionalToRollAmplitude) {
    const double at10 = componentOf(&eddyComponent, {});
    const double at20 = componentOf(&eddyComponent, {.phiDeg = 20.0});
    EXPECT_NEAR(at20, 2.0 * at10, 4e-16 * at20) << full(at20) << " against " << full(at10);
}

// BEHAT has the sign of its coefficient (0.0155 - 0.0182 Cb) (B/d - 1.8)^3 + (a quartic in
// Cb), whose zero, found by bisection of the written formula by hand (python), lies at
// Cb = 0.842586 for B/d 2.5 and at Cb = 0.846063 for B/d 4.5; nothing else in the method
// moves it. The friction radius ((Cb B/d + 1.7) (0.145 Cb + 0.887) - 2 OG/d) d / pi turns
// negative above OG/d = 1.878 for the reference hull, and BFHAT with its cube.
struct NegativeCase {
    const char* what;
    Entered entered;
    std::vector<std::string_view> names;
};

std::ostream& operator<<(std::ostream& out, const NegativeCase& c) { return out << c.what; }

class NegativeComponents : public testing::TestWithParam<NegativeCase> {};

TEST_P(NegativeComponents, NameEachComponentBelowZero) {
    const NegativeCase& c = GetParam();
    const DampingComponents damping = dampingOf(c.entered);
    EXPECT_EQ(negativeComponents(damping), c.names)
        << "BFHAT " << full(damping.BFHAT) << " BEHAT " << full(damping.BEHAT);
}

const NegativeCase kNegativeCases[] = {
    {"reference hull", {}, {}},
    {"Cb just below the eddy zero at B/d 2.5", {.BOverD = 2.5, .Cb = 0.8425}, {}},
    {"Cb just above the eddy zero at B/d 2.5", {.BOverD = 2.5, .Cb = 0.8427}, {"BEHAT"}},
    {"Cb just below the eddy zero at B/d 4.5, other ends of the ranges",
     {.BOverD = 4.5, .Cb = 0.8460, .Cm = 0.9, .OGOverD = 0.2, .phiDeg = 40.0, .Tw = 30.0},
     {}},
    {"Cb just above the eddy zero at B/d 4.5, other ends of the ranges",
     {.BOverD = 4.5, .Cb = 0.8462, .Cm = 0.99, .OGOverD = -1.5, .phiDeg = 1.0, .Tw = 5.0},
     {"BEHAT"}},
    {"Cb at the end of its range without bilge keels",
     {.BOverD = 3.7, .Cb = 0.85, .hasBilgeKeels = false},
     {"BEHAT"}},
    {"centre of gravity far above the waterline", {.OGOverD = 2.0}, {"BFHAT"}},
    {"both, named in the order of the struct", {.Cb = 0.3, .OGOverD = 2.0}, {"BFHAT", "BEHAT"}},
};
INSTANTIATE_TEST_SUITE_P(Particulars, NegativeComponents, testing::ValuesIn(kNegativeCases));

// With OG/d = 0 the amplitude correction is multiplied by zero, so Cm has no influence at all.
TEST(WaveComponent, IndependentOfMidshipCoefficientWhenOGdIsZero) {
    const double reference = componentOf(&waveComponent, {.OGOverD = 0.0});
    for (const double Cm : {0.9, 0.93, 0.99}) {
        EXPECT_EQ(componentOf(&waveComponent, {.Cm = Cm, .OGOverD = 0.0}), reference)
            << "Cm " << Cm;
    }
}

// A very long wave period puts ln(omegaHat) far from the centre of the bell: the wave damping
// becomes tiny and finally underflows to zero, without any trap.
TEST(WaveComponent, VanishesForVeryLongWavePeriods) {
    const double long_ = componentOf(&waveComponent, {.Tw = 1e6});
    EXPECT_GT(long_, 1.4e-197);
    EXPECT_LT(long_, 1.6e-197);
    EXPECT_EQ(componentOf(&waveComponent, {.Tw = 1e30}), 0.0);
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

// Without bilge keels: a positive zero, the ratios never read (they may hold anything), and
// the total exactly the sum of the other three.
TEST(BilgeKeelComponent, AbsentKeelsAddNothing) {
    const DampingComponents yes = dampingOf({});
    const DampingComponents no =
        dampingOf({.hasBilgeKeels = false, .lBKOverLpp = kNaN, .bBKOverB = kNaN});
    EXPECT_EQ(no.BBKHAT, 0.0);
    EXPECT_FALSE(std::signbit(no.BBKHAT));
    EXPECT_EQ(no.B44HAT, (yes.BFHAT + yes.BWHAT) + yes.BEHAT);
}

}  // namespace

namespace {

using namespace rolldamp;

// The ranges of validity as the method states them (B/d 2.5 to 4.5, Cb 0.5 to 0.85, Cm 0.9 to
// 0.99, OG/d -1.5 to 0.2, omegaHat at most 1.0, lBK/Lpp 0.05 to 0.4, bBK/B 0.01 to 0.06), moved
// one value at a time from the reference hull, which lies inside all of them. The reference
// hull's omegaHat is sqrt((100/6) / (2 * 9.81)) * 2 pi / Tw = 5.7910 / Tw.
struct RangeCase {
    const char* what;
    Entered entered;
    unsigned expectedMask;  // bit i for entry i of kValidityRanges
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.what; }

class ValidityRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(ValidityRanges, FlagValuesOutside) {
    const RangeCase& c = GetParam();
    const Particulars p = particularsFrom(c.entered);
    EXPECT_EQ(outOfRangeMask(p, deriveParticulars(p)), c.expectedMask);
}

const RangeCase kRangeCases[] = {
    {"the reference hull", {}, 0},
    {"bounds are inclusive", {.BOverD = 2.5, .Cb = 0.85, .Cm = 0.9, .OGOverD = 0.2}, 0},
    {"upper bounds are inclusive", {.BOverD = 4.5, .Cb = 0.5, .Cm = 0.99, .OGOverD = -1.5}, 0},
    {"B/d below", {.BOverD = 2.4999}, 1u << 0},
    {"Cb above", {.Cb = 0.851}, 1u << 1},
    {"Cm below", {.Cm = 0.899}, 1u << 2},
    {"OG/d above", {.OGOverD = 0.21}, 1u << 3},
    {"omegaHat 1.016 at 5.7 s", {.Tw = 5.7}, 1u << 4},
    {"omegaHat 0.998 at 5.8 s", {.Tw = 5.8}, 0},
    {"omegaHat has no lower bound", {.Tw = -10.0}, 0},
    {"omegaHat infinite at 0 s", {.Tw = 0.0}, 1u << 4},
    {"NaN is outside", {.Cb = kNaN}, 1u << 1},
    {"bilge keel length below", {.lBKOverLpp = 0.049}, 1u << 5},
    {"bilge keel breadth above", {.bBKOverB = 0.061}, 1u << 6},
    {"ratios not read without keels",
     {.hasBilgeKeels = false, .lBKOverLpp = kNaN, .bBKOverB = 1.0},
     0},
    {"several at once", {.BOverD = 5.0, .Cb = 0.9, .Tw = 5.0}, (1u << 0) | (1u << 1) | (1u << 4)},
};
INSTANTIATE_TEST_SUITE_P(Bounds, ValidityRanges, testing::ValuesIn(kRangeCases));

// What has no physical meaning is named with the first offending particular; everything else,
// however far outside the ranges of validity, is not.
struct NonPhysicalCase {
    const char* what;
    Entered entered;
    const char* expectedName;  // nullptr: physical
};

std::ostream& operator<<(std::ostream& out, const NonPhysicalCase& c) { return out << c.what; }

class NonPhysical : public testing::TestWithParam<NonPhysicalCase> {};

TEST_P(NonPhysical, NamesTheFirstParticular) {
    const NonPhysicalCase& c = GetParam();
    const std::optional<NonPhysicalValue> found = findNonPhysical(particularsFrom(c.entered));
    if (!c.expectedName) {
        EXPECT_FALSE(found) << found->name;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, c.expectedName);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

const NonPhysicalCase kNonPhysicalCases[] = {
    {"the reference hull", {}, nullptr},
    {"far outside the ranges",
     {.BOverD = 9.0, .Cb = 0.99, .Cm = 0.5, .OGOverD = -4.0, .Tw = 1.0},
     nullptr},
    {"zero length", {.Lpp = 0.0}, "lpp"},
    {"negative Lpp/B", {.LppOverB = -6.0}, "lpp-b"},
    {"NaN B/d", {.BOverD = kNaN}, "b-d"},
    {"zero Cb", {.Cb = 0.0}, "cb"},
    {"infinite Cm", {.Cm = kInf}, "cm"},
    {"infinite OG/d", {.OGOverD = -kInf}, "og-d"},
    {"zero roll amplitude", {.phiDeg = 0.0}, "roll"},
    {"negative zero roll amplitude", {.phiDeg = -0.0}, "roll"},
    {"NaN roll amplitude", {.phiDeg = kNaN}, "roll"},
    {"a roll to the other side", {.phiDeg = -10.0}, nullptr},
    {"negative wave period", {.Tw = -10.0}, "period"},
    {"zero bilge keel length", {.lBKOverLpp = 0.0}, "bk-length"},
    {"negative bilge keel breadth", {.bBKOverB = -0.02}, "bk-breadth"},
    {"ratios not read without keels",
     {.hasBilgeKeels = false, .lBKOverLpp = kNaN, .bBKOverB = -1.0},
     nullptr},
    {"the first one is named", {.Lpp = 0.0, .Tw = 0.0}, "lpp"},
};
INSTANTIATE_TEST_SUITE_P(Particulars, NonPhysical, testing::ValuesIn(kNonPhysicalCases));

// A roll to port damps as one to starboard: the model takes the amplitude's size, as the
// console dialogue stores it, so that no front end needs a rule of its own.
TEST(NegativeRollAmplitude, DampsAsItsSizeToTheBit) {
    for (const double phiDeg : {0.5, 10.0, 37.5}) {
        const DampingComponents toStarboard = dampingOf({.phiDeg = phiDeg});
        const DampingComponents toPort = dampingOf({.phiDeg = -phiDeg});
        EXPECT_EQ(toPort.BFHAT, toStarboard.BFHAT);
        EXPECT_EQ(toPort.BEHAT, toStarboard.BEHAT);
        EXPECT_EQ(toPort.BBKHAT, toStarboard.BBKHAT);
        EXPECT_EQ(toPort.B44HAT, toStarboard.B44HAT);
    }
}

// The names the tools, the cases files and the Python package use, as their documentation
// gives them; each input is found by its own name and the particulars come in the order of
// the struct.
TEST(InputNames, AreTheDocumentedOnesAndFindTheirInput) {
    const std::pair<Input, const char*> documented[] = {
        {Input::Lpp, "lpp"},           {Input::LppOverB, "lpp-b"},
        {Input::BOverD, "b-d"},        {Input::Cb, "cb"},
        {Input::Cm, "cm"},             {Input::OGOverD, "og-d"},
        {Input::Roll, "roll"},         {Input::Period, "period"},
        {Input::BilgeKeelLength, "bk-length"}, {Input::BilgeKeelBreadth, "bk-breadth"},
        {Input::MetacentricHeight, "gm"},      {Input::NaturalPeriod, "natural-period"},
        {Input::WaterDensity, "rho"},  {Input::FitRange, "fit-range"},
        {Input::Amplitudes, "amplitudes"}, {Input::Speed, "speed"},
        {Input::Froude, "froude"}};
    for (const auto& [input, name] : documented) {
        EXPECT_EQ(nameOf(input), name);
        EXPECT_EQ(inputNamed(name), input) << name;
        std::string keyword(name);
        std::replace(keyword.begin(), keyword.end(), '-', '_');
        EXPECT_EQ(inputName(input).keyword, keyword);
    }
    EXPECT_FALSE(inputNamed("gravity"));
    Particulars p;
    p.Tw = 12.0;
    EXPECT_EQ(p.*kParticularFields[indexOf(Input::Period)], 12.0);
}

// B44 for the reference hull by hand from its published total B44HAT = 0.00620857: B = 100/6 m,
// d = B/3, volume = 0.7 * 100 * B * d = 6481.48 m^3, B44 = B44HAT * 1025 * volume * B^2 *
// sqrt(2 * 9.81 / B) = 1.24312e7 N m s/rad.
TEST(DimensionalDamping, MatchesTheHandFigure) {
    const Particulars p = particularsFrom({});
    const Derived derived = deriveParticulars(p);
    EXPECT_NEAR(displacementVolume(p, derived) / 6481.48, 1.0, 1e-6);
    EXPECT_NEAR(dimensionalDamping(0.00620857, p, derived) / 1.24312e7, 1.0, 2e-6);
    EXPECT_NEAR(dimensionalDamping(0.00620857, p, derived, 1000.0) / 1.21280e7, 1.0, 2e-6);
}

}  // namespace
