// The decay equation's least squares fit, piece by piece: the sensitivities integrated
// beside the roll against finite differences of the plain integration, the damped normal
// equations against systems solved by hand, and Levenberg-Marquardt's verdict on small
// problems whose answer is known.

#include "damping/equation_fit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace rolldamp::decay_detail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------
// The Jacobian. The library integrates the sensitivities of the roll to alpha, beta, omega
// and the initial state beside the roll itself; what it hands the optimiser are J^T J and
// J^T r. The reference J here is the central difference of integrateSpan, the plain
// integration without sensitivities, for each unknown in turn.

struct Record {
    std::vector<double> time;
    std::vector<double> roll;  // [rad]
    std::vector<unsigned char> excluded;
};

// A decaying roll that the equation does not follow exactly (a second harmonic rides on
// it), so that the residuals are not small and J^T r is tested too.
Record makeRecord(const std::vector<double>& intervals, std::size_t samples) {
    Record record;
    double t = 0.0;
    for (std::size_t i = 0; i < samples; ++i) {
        record.time.push_back(t);
        record.roll.push_back(0.3 * std::exp(-0.04 * t) * std::cos(2.05 * t) + 0.01 * std::sin(7.0 * t) + 0.002);
        t += intervals[i % intervals.size()];
    }
    record.excluded.assign(samples, 0);
    return record;
}

struct SpanCase {
    std::string name;
    std::vector<double> intervals;  // cycled [s]; none makes omega h / 0.2 an integer
    std::size_t samples;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // first, last
    std::vector<std::size_t> excluded;                       // samples left out of the fit
};

// The unknowns: alpha, beta, omega, then per span roll(0), rate(0), offset, drift.
std::vector<double> unknownsFor(std::size_t spans) {
    std::vector<double> x{0.05, 0.3, 2.0};
    for (std::size_t s = 0; s < spans; ++s)
        for (double v : {0.28 - 0.05 * s, -0.1 + 0.04 * s, 0.003, -0.0002}) x.push_back(v);
    return x;
}

std::vector<FitSpan> spansAt(const Record& record, const SpanCase& c, const std::vector<double>& x) {
    std::vector<FitSpan> spans;
    for (std::size_t s = 0; s < c.spans.size(); ++s) {
        FitSpan span;
        span.time = &record.time;
        span.roll = &record.roll;
        span.excluded = c.excluded.empty() ? nullptr : &record.excluded;
        span.first = c.spans[s].first;
        span.last = c.spans[s].second;
        span.initialRoll = x[3 + 4 * s];
        span.initialRate = x[4 + 4 * s];
        span.offset = x[5 + 4 * s];
        span.drift = x[6 + 4 * s];
        spans.push_back(span);
    }
    return spans;
}

// The model at every counted sample of every span, in order.
std::vector<double> modelAt(const Record& record, const SpanCase& c, const std::vector<double>& x) {
    const EquationCoefficients coefficients{x[0], x[1], x[2]};
    std::vector<double> model;
    for (const FitSpan& span : spansAt(record, c, x)) {
        const std::vector<double> roll = integrateSpan(coefficients, span);
        EXPECT_EQ(roll.size(), span.last - span.first + 1);
        for (std::size_t i = span.first; i <= span.last; ++i)
            if (!record.excluded[i]) model.push_back(roll[i - span.first]);
    }
    return model;
}

std::vector<double> dataAt(const Record& record, const SpanCase& c) {
    std::vector<double> data;
    for (const auto& [first, last] : c.spans)
        for (std::size_t i = first; i <= last; ++i)
            if (!record.excluded[i]) data.push_back(record.roll[i]);
    return data;
}

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class EquationJacobian : public testing::TestWithParam<SpanCase> {};

TEST_P(EquationJacobian, MatchesFiniteDifferencesOfTheIntegration) {
    const SpanCase& c = GetParam();
    Record record = makeRecord(c.intervals, c.samples);
    for (std::size_t i : c.excluded) record.excluded[i] = 1;
    const std::vector<double> x = unknownsFor(c.spans.size());
    const std::size_t n = x.size();

    const LeastSquaresPoint point = equationPoint(x, spansAt(record, c, x));
    ASSERT_TRUE(point.valid);
    ASSERT_EQ(point.normal.size(), n * n);
    ASSERT_EQ(point.gradient.size(), n);

    const std::vector<double> data = dataAt(record, c);
    const std::vector<double> model = modelAt(record, c, x);
    ASSERT_EQ(model.size(), data.size());
    std::vector<double> residual(data.size());
    double squares = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        residual[i] = model[i] - data[i];
        squares += residual[i] * residual[i];
    }
    EXPECT_NEAR(point.squares, squares, 1e-12 * squares) << c.name;

    // Central differences: their error, about h^2 against rounding of 1e-16 / h, stays
    // below 1e-9 of each column; a wrong term of the sensitivities is of order one.
    std::vector<std::vector<double>> column(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double h = 1e-6 * std::max(1.0, std::fabs(x[k]));
        std::vector<double> up = x, down = x;
        up[k] += h;
        down[k] -= h;
        const std::vector<double> above = modelAt(record, c, up), below = modelAt(record, c, down);
        for (std::size_t i = 0; i < data.size(); ++i) column[k].push_back((above[i] - below[i]) / (2.0 * h));
    }
    auto dot = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
        return sum;
    };
    constexpr double kTolerance = 1e-7;
    for (std::size_t a = 0; a < n; ++a) {
        // By Cauchy-Schwarz each entry is at most the product of its columns' norms.
        const double gradientScale = std::sqrt(dot(column[a], column[a]) * squares);
        EXPECT_NEAR(point.gradient[a], dot(column[a], residual), kTolerance * gradientScale)
            << c.name << ": J^T r, unknown " << a;
        for (std::size_t b = a; b < n; ++b) {
            const double scale = std::sqrt(dot(column[a], column[a]) * dot(column[b], column[b]));
            EXPECT_NEAR(point.normal[a * n + b], dot(column[a], column[b]), kTolerance * scale)
                << c.name << ": J^T J, unknowns " << a << ", " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, EquationJacobian,
    testing::Values(
        SpanCase{"one span, even sampling", {0.05}, 240, {{0, 239}}, {}},
        // Several Runge-Kutta steps between some samples, and a clipped plateau left out.
        SpanCase{"uneven sampling, excluded samples", {0.05, 0.11, 0.07}, 200, {{3, 190}}, {40, 41, 42, 43, 120}},
        // The shared coefficients gather both records; each record's four only its own.
        SpanCase{"two spans", {0.05, 0.07}, 260, {{0, 120}, {130, 259}}, {}}),
    [](const testing::TestParamInfo<SpanCase>& param) {
        std::string name;
        for (char ch : param.param.name)
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

// ---------------------------------------------------------------------------------------
// The damped solve: (N + lambda diag N) step = -g, from N's upper triangle (the lower one
// is NaN here, so reading it shows). Expected steps solved by hand.

struct DampedCase {
    std::string name;
    std::vector<double> normal;
    std::vector<double> gradient;
    double lambda;
    std::optional<std::vector<double>> step;  // none: refused
};

TEST(EquationFitDampedSolve, SolvesSystemsSolvedByHand) {
    const DampedCase cases[] = {
        // [[4, 2], [2, 3]] step = -[2, -1]: det 8, step = -(1/8) [[3, -2], [-2, 4]] [2, -1].
        {"undamped", {4.0, 2.0, kNaN, 3.0}, {2.0, -1.0}, 0.0, std::vector<double>{-1.0, 1.0}},
        // [[6, 2], [2, 4.5]] step = -[2, -1]: det 23, step = -(1/23) [11, -10].
        {"lambda 0.5 scales the diagonal", {4.0, 2.0, kNaN, 3.0}, {2.0, -1.0}, 0.5,
         std::vector<double>{-11.0 / 23.0, 10.0 / 23.0}},
        // The middle unknown has no data: it gets 1e-14 of the largest diagonal and, with no
        // gradient either, stays put; (2 + 2) s0 = -4 and (8 + 8) s2 = 8.
        {"an unknown the data do not move", {2.0, 0.0, 0.0, kNaN, 0.0, 0.0, kNaN, kNaN, 8.0}, {4.0, 0.0, -8.0},
         1.0, std::vector<double>{-1.0, 0.0, 0.5}},
        // Indefinite: the Cholesky factor's second pivot is 1 - 4 < 0.
        {"not positive definite", {1.0, 2.0, kNaN, 1.0}, {1.0, 1.0}, 0.0, std::nullopt},
        {"a NaN in the matrix", {1.0, kNaN, kNaN, 1.0}, {1.0, 1.0}, 0.0, std::nullopt},
    };
    for (const DampedCase& c : cases) {
        std::vector<double> step;
        const bool solved = solveDamped(c.normal, c.gradient, c.lambda, step);
        ASSERT_EQ(solved, c.step.has_value()) << c.name;
        if (!c.step) continue;
        ASSERT_EQ(step.size(), c.step->size()) << c.name;
        for (std::size_t i = 0; i < step.size(); ++i)
            EXPECT_NEAR(step[i], (*c.step)[i], 1e-15) << c.name << ", unknown " << i;
    }
}

// ---------------------------------------------------------------------------------------
// Levenberg-Marquardt on problems small enough to know the answer.

// The least squares line through (0, 1), (1, 3), (2, 4): by hand, slope Sxy / Sxx = 3 / 2
// and intercept 8/3 - 3/2 = 7/6. x = intercept, slope.
LeastSquaresPoint lineThroughThreePoints(const std::vector<double>& x) {
    const double t[] = {0.0, 1.0, 2.0}, y[] = {1.0, 3.0, 4.0};
    LeastSquaresPoint p;
    p.valid = true;
    p.normal.assign(4, 0.0);
    p.gradient.assign(2, 0.0);
    for (int i = 0; i < 3; ++i) {
        const double r = (x[0] + x[1] * t[i]) - y[i];
        const double row[] = {1.0, t[i]};
        p.squares += r * r;
        p.dataSquares += y[i] * y[i];
        for (int a = 0; a < 2; ++a) {
            p.gradient[a] += row[a] * r;
            for (int b = a; b < 2; ++b) p.normal[a * 2 + b] += row[a] * row[b];
        }
    }
    p.partSquares = {p.squares};
    return p;
}

TEST(EquationFitLevenbergMarquardt, FindsTheLeastSquaresLine) {
    for (const std::vector<double>& start : {std::vector<double>{0.0, 0.0}, std::vector<double>{7.0 / 6.0, 1.5}}) {
        const LeastSquaresOutcome outcome = levenbergMarquardt(lineThroughThreePoints, start);
        EXPECT_TRUE(outcome.started);
        EXPECT_TRUE(outcome.converged) << "from " << start[0] << ", " << start[1];
        ASSERT_EQ(outcome.x.size(), 2u);
        // To the stop's tolerance (a last step lowering the squares by under 1e-9 of them),
        // which leaves x within about 1e-9 here.
        EXPECT_NEAR(outcome.x[0], 7.0 / 6.0, 1e-8);
        EXPECT_NEAR(outcome.x[1], 1.5, 1e-8);
        // The residuals of that line, 1/6, -1/3, 1/6, square to 1/6.
        EXPECT_NEAR(outcome.point.squares, 1.0 / 6.0, 1e-9 / 6.0);
    }
}

TEST(EquationFitLevenbergMarquardt, AStartThatCannotBeEvaluatedComesBackUnchanged) {
    const LeastSquaresOutcome outcome =
        levenbergMarquardt([](const std::vector<double>&) { return LeastSquaresPoint{}; }, {1.0, 2.0});
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.converged);
    EXPECT_EQ(outcome.x, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(outcome.evaluations, 1);
}

// Problems where no trial from the start lowers the squares, so that the damping grows
// until the step is a vanishing move down the gradient and the fit stops there. Only a start
// whose Gauss-Newton step is itself negligible is a minimum; the others used to be
// declared converged as well.
struct StallCase {
    std::string name;
    bool validAway;   // the model can be evaluated away from the start
    double gradient;  // at the start, with J^T J = 1 and the data's squares 1
    bool converged;
};

TEST(EquationFitLevenbergMarquardt, ConvergesAtAStallOnlyWhereTheStepIsNegligible) {
    const StallCase cases[] = {
        // A regression: the integration fails at every trial.
        {"every trial fails", false, 1.0, false},
        // The squares rise everywhere although the gradient promises a fall.
        {"every trial rises against the gradient", true, 1.0, false},
        // Rounding: the step would move the model by 1e-12 of the data (limit 1e-7).
        {"a minimum to rounding", true, 1e-12, true},
    };
    for (const StallCase& c : cases) {
        // At 0 a trial step of any size still moves x (no step is lost to rounding).
        const std::vector<double> start{0.0};
        const auto problem = [&](const std::vector<double>& x) {
            LeastSquaresPoint p;
            const bool atStart = x == start;
            p.valid = atStart || c.validAway;
            p.squares = atStart ? 1.0 : 1.0 + 1e-9;
            p.dataSquares = 1.0;
            p.partSquares = {p.squares};
            p.normal = {1.0};
            p.gradient = {c.gradient};
            return p;
        };
        const LeastSquaresOutcome outcome = levenbergMarquardt(problem, start);
        EXPECT_TRUE(outcome.started) << c.name;
        EXPECT_EQ(outcome.converged, c.converged) << c.name;
        EXPECT_EQ(outcome.x, start) << c.name;
        EXPECT_GT(outcome.evaluations, 1) << c.name;
    }
}

}  // namespace
