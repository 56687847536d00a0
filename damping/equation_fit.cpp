// The decay equation's fit to the records (MSC.1/Circ.1200 4.6.2; ITTC 7.5-02-07-04.5 3.1.7,
// the "least-squares iterative method").
//
// Integration: classical fourth-order Runge-Kutta stepping from sample to sample, each
// interval cut into the fewest equal steps of at most kMaxPhaseStep radians of the natural
// oscillation. The model is then known exactly at the sample times (no interpolation), the
// phase error per radian is about (omega h)^4 / 120 < 2e-5, far below what a record's noise
// allows, and the steps follow uneven sampling as they come. A library integrator with
// error control would choose its own steps and interpolate to the samples for the same
// accuracy at a higher cost, and the fit needs the same scheme applied to the sensitivities.
//
// Derivatives: the sensitivities of the roll to alpha, beta, omega and the initial state are
// integrated beside the roll by the same Runge-Kutta steps, which gives the exact
// derivatives of the discrete solution (explicit Runge-Kutta commutes with differentiation);
// the offset and drift enter linearly. One pass with the sensitivities costs about three
// plain integrations, where finite differences would cost six.
//
// Why by hand: the damping library depends on nothing beyond the C++ standard library
// (damping/CMakeLists.txt, library.txt). Every front end compiles these same sources with
// the same arithmetic: the console programs, the Python package from its source
// distribution and the web page through Emscripten. A numerical library would have to be
// built, pinned and shipped for each of them, and its arithmetic would become part of
// every result; an integrator and an optimiser of a few hundred lines, tested here and in
// tests/equation_fit_test.cpp, cost less than that.
//
// Least squares: Levenberg-Marquardt with Marquardt's scaling, on the normal equations
// accumulated during the pass. A record of 3000 samples gives a Jacobian of 3000 rows but
// only seven non-zero columns each (three shared, four of its record); MINPACK's QR of the
// full Jacobian (Eigen's LevenbergMarquardt) would cost more than the integrations
// themselves, while the normal matrix of 3 + 4 R unknowns costs 28 products a sample. Its
// conditioning is harmless here: the unknowns are few and Marquardt's scaling equalises
// them, and the start from the extinction curve is close.

#include "equation_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace rolldamp::decay_detail {

namespace {

constexpr double kMaxPhaseStep = 0.2;  // [rad] of omega t per Runge-Kutta step
constexpr double kMaxSubsteps = 64.0;  // more means an absurd omega: the step is refused
constexpr int kMaxIterations = 60;
constexpr double kStartLambda = 1e-4;
constexpr double kSmallestLambda = 1e-12;
// Past this the step is a vanishing move down the gradient: if that fails too, stop.
constexpr double kLargestLambda = 1e12;
constexpr double kConvergedDecrease = 1e-9;  // relative decrease of the squares
// ... or a step that moves the fitted curve by less than this fraction of the roll (RMS):
// on a clean record the squares fall towards rounding and their decrease stays large.
constexpr double kConvergedChange = 1e-7;
constexpr std::size_t kShared = 3;           // alpha, beta, omega
constexpr std::size_t kPerRecord = 4;        // initial roll and rate, offset, drift
constexpr std::size_t kRow = kShared + kPerRecord;

using Plain = std::array<double, 2>;
// roll, rate, then the roll's and the rate's sensitivities to alpha, beta, omega, roll(0),
// rate(0).
using Augmented = std::array<double, 12>;

Plain derivative(const Plain& z, const EquationCoefficients& c) {
    const double v = z[1];
    return {v, -2.0 * c.alpha * v - c.beta * v * std::fabs(v) - c.omega * c.omega * z[0]};
}

Augmented derivative(const Augmented& z, const EquationCoefficients& c) {
    const double y = z[0];
    const double v = z[1];
    const double speed = std::fabs(v);
    const double omega2 = c.omega * c.omega;
    const double damping = 2.0 * c.alpha + 2.0 * c.beta * speed;
    const std::array<double, 5> forcing{-2.0 * v, -v * speed, -2.0 * c.omega * y, 0.0, 0.0};
    Augmented d{};
    d[0] = v;
    d[1] = -2.0 * c.alpha * v - c.beta * v * speed - omega2 * y;
    for (std::size_t j = 0; j < 5; ++j) {
        d[2 + j] = z[7 + j];
        d[7 + j] = -omega2 * z[2 + j] - damping * z[7 + j] + forcing[j];
    }
    return d;
}

template <std::size_t N>
std::array<double, N> axpy(const std::array<double, N>& z, double h, const std::array<double, N>& k) {
    std::array<double, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = z[i] + h * k[i];
    return out;
}

template <std::size_t N>
void rungeKutta(std::array<double, N>& z, double h, const EquationCoefficients& c) {
    const auto k1 = derivative(z, c);
    const auto k2 = derivative(axpy(z, 0.5 * h, k1), c);
    const auto k3 = derivative(axpy(z, 0.5 * h, k2), c);
    const auto k4 = derivative(axpy(z, h, k3), c);
    for (std::size_t i = 0; i < N; ++i) z[i] += (h / 6.0) * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
}

// From time t0 to t1 in equal steps; false when the steps would be absurdly many.
template <std::size_t N>
bool advance(std::array<double, N>& z, double t0, double t1, const EquationCoefficients& c) {
    const double interval = t1 - t0;
    const double steps = std::ceil(interval * c.omega / kMaxPhaseStep);
    if (!(steps <= kMaxSubsteps)) return false;
    const int count = std::max(1, static_cast<int>(steps));
    const double h = interval / count;
    for (int s = 0; s < count; ++s) rungeKutta(z, h, c);
    return true;
}

EquationCoefficients sharedOf(const std::vector<double>& x) { return {x[0], x[1], x[2]}; }

// dataSquares: those of the records about their offsets.
LeastSquaresPoint evaluate(const std::vector<double>& x, const std::vector<FitSpan>& spans, bool jacobian) {
    const std::size_t unknowns = x.size();
    LeastSquaresPoint e;
    e.partSquares.assign(spans.size(), 0.0);
    if (jacobian) {
        e.normal.assign(unknowns * unknowns, 0.0);
        e.gradient.assign(unknowns, 0.0);
    }
    const EquationCoefficients c = sharedOf(x);
    if (!(c.omega > 0.0) || !std::isfinite(c.alpha) || !std::isfinite(c.beta)) return e;
    for (std::size_t r = 0; r < spans.size(); ++r) {
        const FitSpan& span = spans[r];
        const std::vector<double>& time = *span.time;
        const std::vector<double>& roll = *span.roll;
        const std::size_t base = kShared + kPerRecord * r;
        const double offset = x[base + 2];
        const double drift = x[base + 3];
        std::array<double, kRow * kRow> normal{};
        std::array<double, kRow> gradient{};
        double squares = 0.0;
        Augmented z{};
        z[0] = x[base];
        z[1] = x[base + 1];
        z[2 + 3] = 1.0;  // d roll / d roll(0)
        z[7 + 4] = 1.0;  // d rate / d rate(0)
        Plain p{z[0], z[1]};
        for (std::size_t i = span.first;; ++i) {
            const double tau = time[i] - time[span.first];
            const double model = (jacobian ? z[0] : p[0]) + offset + drift * tau;
            const double residual = model - roll[i];
            const bool counted = !span.excluded || !(*span.excluded)[i];
            if (counted) {
                squares += residual * residual;
                e.dataSquares += (roll[i] - offset - drift * tau) * (roll[i] - offset - drift * tau);
            }
            if (jacobian && counted) {
                const std::array<double, kRow> row{z[2], z[3], z[4], z[5], z[6], 1.0, tau};
                for (std::size_t a = 0; a < kRow; ++a) {
                    gradient[a] += row[a] * residual;
                    for (std::size_t b = a; b < kRow; ++b) normal[a * kRow + b] += row[a] * row[b];
                }
            }
            if (i == span.last) break;
            const bool stepped = jacobian ? advance(z, time[i], time[i + 1], c)
                                          : advance(p, time[i], time[i + 1], c);
            if (!stepped) return e;
        }
        if (!std::isfinite(squares)) return e;
        e.partSquares[r] = squares;
        e.squares += squares;
        if (jacobian) {
            // The local row's unknowns: 0..2 shared, 3..6 the record's at base.
            auto global = [&](std::size_t local) { return local < kShared ? local : base + (local - kShared); };
            for (std::size_t a = 0; a < kRow; ++a) {
                e.gradient[global(a)] += gradient[a];
                for (std::size_t b = a; b < kRow; ++b) {
                    const std::size_t ga = global(a), gb = global(b);
                    e.normal[std::min(ga, gb) * unknowns + std::max(ga, gb)] += normal[a * kRow + b];
                }
            }
        }
    }
    e.valid = std::isfinite(e.squares);
    if (jacobian)
        for (double v : e.normal)
            if (!std::isfinite(v)) e.valid = false;
    return e;
}

// |J step|^2 = step^T N step: how far a step moves the model, from N's upper triangle.
double modelChange(const std::vector<double>& normal, const std::vector<double>& step) {
    const std::size_t n = step.size();
    double change = 0.0;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a; b < n; ++b)
            change += (a == b ? 1.0 : 2.0) * step[a] * normal[a * n + b] * step[b];
    return change;
}

// A step that moves the model by less than kConvergedChange of the data (RMS).
bool negligibleChange(double change, const LeastSquaresPoint& point) {
    return change <= (kConvergedChange * kConvergedChange) * point.dataSquares;
}

}  // namespace

bool solveDamped(const std::vector<double>& normal, const std::vector<double>& gradient,
                 double lambda, std::vector<double>& step) {
    const std::size_t n = gradient.size();
    double largestDiagonal = 0.0;
    for (std::size_t i = 0; i < n; ++i) largestDiagonal = std::max(largestDiagonal, normal[i * n + i]);
    std::vector<double> a(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) {
            double value = normal[i * n + j];
            if (i == j) {
                // An unknown the data do not move (a drift over a short span) still gets a
                // diagonal, so that the step leaves it alone instead of failing.
                const double diagonal = std::max(value, 1e-14 * largestDiagonal);
                value = diagonal + lambda * diagonal;
            }
            a[i * n + j] = value;
            a[j * n + i] = value;
        }
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0.0)) return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    step.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double s = -gradient[i];
        for (std::size_t k = 0; k < i; ++k) s -= a[i * n + k] * step[k];
        step[i] = s / a[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        double s = step[i];
        for (std::size_t k = i + 1; k < n; ++k) s -= a[k * n + i] * step[k];
        step[i] = s / a[i * n + i];
    }
    for (double v : step)
        if (!std::isfinite(v)) return false;
    return true;
}

LeastSquaresPoint equationPoint(const std::vector<double>& x, const std::vector<FitSpan>& spans) {
    return evaluate(x, spans, true);
}

LeastSquaresOutcome levenbergMarquardt(
    const std::function<LeastSquaresPoint(const std::vector<double>&)>& problem,
    std::vector<double> start) {
    LeastSquaresOutcome outcome;
    outcome.x = std::move(start);
    outcome.point = problem(outcome.x);
    outcome.evaluations = 1;
    if (!outcome.point.valid) return outcome;
    outcome.started = true;

    std::vector<double>& x = outcome.x;
    LeastSquaresPoint& current = outcome.point;
    double lambda = kStartLambda;
    std::vector<double> step, trial;
    while (outcome.iterations < kMaxIterations) {
        ++outcome.iterations;
        if (!solveDamped(current.normal, current.gradient, lambda, step)) {
            lambda *= 10.0;
            if (lambda > kLargestLambda) break;
            continue;
        }
        trial = x;
        for (std::size_t i = 0; i < x.size(); ++i) trial[i] += step[i];
        LeastSquaresPoint next = problem(trial);
        ++outcome.evaluations;
        if (next.valid && next.squares <= current.squares) {
            const double decrease = current.squares - next.squares;
            const double change = modelChange(current.normal, step);
            x = trial;
            current = std::move(next);
            lambda = std::max(lambda * 0.1, kSmallestLambda);
            if (decrease <= kConvergedDecrease * current.squares || negligibleChange(change, current) ||
                current.squares <= std::numeric_limits<double>::min()) {
                outcome.converged = true;
                break;
            }
        } else {
            lambda *= 10.0;
            if (lambda > kLargestLambda) {
                // Even a vanishing step down the gradient fails. That is a minimum only if
                // the Gauss-Newton step from here is itself negligible (rounding keeps the
                // squares from falling); trials that failed for want of a valid model, or
                // against a gradient that leads nowhere, are no convergence.
                outcome.converged = solveDamped(current.normal, current.gradient, kSmallestLambda, step) &&
                                    negligibleChange(modelChange(current.normal, step), current);
                break;
            }
        }
    }
    return outcome;
}

EquationFitOutcome fitDecayEquation(const EquationCoefficients& start,
                                    const std::vector<FitSpan>& spans) {
    std::vector<double> x{start.alpha, start.beta, start.omega};
    for (const FitSpan& span : spans) {
        x.push_back(span.initialRoll);
        x.push_back(span.initialRate);
        x.push_back(span.offset);
        x.push_back(span.drift);
    }
    const LeastSquaresOutcome fit = levenbergMarquardt(
        [&spans](const std::vector<double>& at) { return evaluate(at, spans, true); }, std::move(x));
    EquationFitOutcome outcome;
    outcome.coefficients = sharedOf(fit.x);
    outcome.spans = spans;
    for (std::size_t r = 0; r < spans.size(); ++r) {
        const std::size_t base = kShared + kPerRecord * r;
        outcome.spans[r].initialRoll = fit.x[base];
        outcome.spans[r].initialRate = fit.x[base + 1];
        outcome.spans[r].offset = fit.x[base + 2];
        outcome.spans[r].drift = fit.x[base + 3];
    }
    outcome.residualSquares = fit.point.squares;
    outcome.recordResidualSquares = fit.point.partSquares;
    outcome.iterations = fit.iterations;
    outcome.integrations = fit.evaluations;
    outcome.started = fit.started;
    outcome.converged = fit.converged;
    return outcome;
}

std::vector<double> integrateSpan(const EquationCoefficients& coefficients, const FitSpan& span) {
    const std::vector<double>& time = *span.time;
    std::vector<double> roll;
    roll.reserve(span.last - span.first + 1);
    Plain z{span.initialRoll, span.initialRate};
    for (std::size_t i = span.first;; ++i) {
        roll.push_back(z[0] + span.offset + span.drift * (time[i] - time[span.first]));
        if (i == span.last) break;
        if (!advance(z, time[i], time[i + 1], coefficients)) return {};
    }
    return roll;
}

}  // namespace rolldamp::decay_detail
