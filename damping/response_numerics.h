#pragma once

// The numerical tools of the roll response (response.cpp), small and header-only so that a
// test can drive them with integrands whose answers are known: a bracketed root finder, an
// adaptive Gauss-Kronrod quadrature of several integrals at once, and the harmonic balance
// of a roll in regular waves with any equivalent damping. The library has no dependency
// beyond the standard library (it is compiled by CMake, the Python sdist and Emscripten
// alike), so these are written here rather than taken from Boost; the tests check them
// against Boost.
//
// No exceptions, no allocation beyond the quadrature's list of panels, no I/O.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace rolldamp::numerics {

// ---------------------------------------------------------------------------------------
// sqrt(x^2 + y^2) from operations that IEEE 754 rounds exactly (division, multiplication,
// addition, square root), so that it is the same double on every platform: std::hypot is
// the C library's, and glibc's and the WebAssembly build's (musl's) differ in the last bit.
// Scaled by the larger, so it neither overflows nor underflows where the result does not;
// infinite when either is (even with a NaN), as std::hypot.
inline double hypotenuse(double x, double y) {
    double a = std::fabs(x), b = std::fabs(y);
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    if (a < b) std::swap(a, b);
    if (!(a > 0.0)) return a + b;  // both 0, or a NaN
    const double ratio = b / a;
    return a * std::sqrt(1.0 + ratio * ratio);
}

// ---------------------------------------------------------------------------------------
// Brent's method (R. P. Brent, Algorithms for Minimization without Derivatives, 1973,
// chapter 4, "zeroin"): inverse quadratic interpolation or secant steps, falling back on
// bisection whenever they do not shrink the bracket fast enough, so it never takes more
// steps than bisection would need, roughly, and usually far fewer.

struct Root {
    double x = 0.0;
    double fx = 0.0;
    int evaluations = 0;  // calls of f, the two ends given by the caller excluded
    bool converged = false;
};

// The root of f in [a, b], given fa = f(a) and fb = f(b) of opposite signs (or one 0), to
// |x - root| <= 2 eps |x| + absoluteTolerance / 2 with eps = relativeTolerance. At most
// maxEvaluations calls of f; converged false when they ran out (x is then the best so far).
template <typename F>
Root findRoot(F&& f, double a, double b, double fa, double fb, double relativeTolerance,
              double absoluteTolerance = 0.0, int maxEvaluations = 200) {
    Root root;
    if (fa == 0.0) return {a, fa, 0, true};
    if (fb == 0.0) return {b, fb, 0, true};
    double c = a, fc = fa, d = b - a, e = d;
    for (;;) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolerance = 2.0 * relativeTolerance * std::fabs(b) + 0.5 * absoluteTolerance;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0) {
            root.x = b;
            root.fx = fb;
            root.converged = true;
            return root;
        }
        if (root.evaluations >= maxEvaluations) {
            root.x = b;
            root.fx = fb;
            return root;
        }
        if (std::fabs(e) < tolerance || std::fabs(fa) <= std::fabs(fb)) {
            d = m;
            e = m;
        } else {
            double p, q, r;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            else
                p = -p;
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = f(b);
        ++root.evaluations;
    }
}

// ---------------------------------------------------------------------------------------
// Adaptive Gauss-Kronrod quadrature, the 7-point Gauss rule inside the 15-point Kronrod
// rule (the nodes and weights of QUADPACK's qk15, Piessens et al. 1983). The Kronrod rule
// integrates polynomials up to degree 22 exactly; |Kronrod - Gauss| on a panel is taken as
// its error, which overstates it for smooth integrands (the Kronrod value is far better
// than that), so the tolerance reached is conservative. The panel of largest error is
// halved until the summed error of every integral is within its tolerance.

inline constexpr std::array<double, 8> kKronrodNodes{
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
inline constexpr std::array<double, 8> kKronrodWeights{
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// The Gauss weights of the nodes kKronrodNodes[1], [3], [5] and [7].
inline constexpr std::array<double, 4> kGaussWeights{
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
inline constexpr int kKronrodPoints = 15;

template <std::size_t N>
struct Panel {
    double from = 0.0;
    double to = 0.0;
    std::array<double, N> value{};
    std::array<double, N> error{};
};

template <std::size_t N>
struct Quadrature {
    std::array<double, N> value{};
    std::array<double, N> error{};  // the summed error estimates of the panels
    int evaluations = 0;            // of the integrand
    bool converged = false;         // every integral within its tolerance
    std::vector<double> breakpoints;  // the final panels' ends, for a later integration
};

// One panel: f(x) returns std::array<double, N>.
template <std::size_t N, typename F>
Panel<N> kronrodPanel(F& f, double from, double to) {
    Panel<N> panel;
    panel.from = from;
    panel.to = to;
    const double centre = 0.5 * (from + to);
    const double half = 0.5 * (to - from);
    std::array<double, N> kronrod{}, gauss{};
    const std::array<double, N> middle = f(centre);
    for (std::size_t k = 0; k < N; ++k) {
        kronrod[k] = kKronrodWeights[7] * middle[k];
        gauss[k] = kGaussWeights[3] * middle[k];
    }
    for (int j = 0; j < 7; ++j) {
        const double dx = half * kKronrodNodes[j];
        const std::array<double, N> left = f(centre - dx);
        const std::array<double, N> right = f(centre + dx);
        for (std::size_t k = 0; k < N; ++k) {
            const double sum = left[k] + right[k];
            kronrod[k] += kKronrodWeights[j] * sum;
            if (j % 2 == 1) gauss[k] += kGaussWeights[j / 2] * sum;
        }
    }
    for (std::size_t k = 0; k < N; ++k) {
        panel.value[k] = kronrod[k] * half;
        panel.error[k] = std::fabs((kronrod[k] - gauss[k]) * half);
    }
    return panel;
}

// The integrals of f over [breakpoints.front(), breakpoints.back()], the breakpoints
// increasing, each panel between two of them integrated and then halved where its error
// is largest, until for every k the summed error is at most
// max(relativeTolerance |value[k]|, absoluteTolerance[k]), or maxPanels panels are in use.
// NaN in an integrand leaves converged false.
template <std::size_t N, typename F>
Quadrature<N> integrate(F&& f, const std::vector<double>& breakpoints, double relativeTolerance,
                        const std::array<double, N>& absoluteTolerance, int maxPanels = 400) {
    Quadrature<N> result;
    std::vector<Panel<N>> panels;
    for (std::size_t i = 0; i + 1 < breakpoints.size(); ++i)
        panels.push_back(kronrodPanel<N>(f, breakpoints[i], breakpoints[i + 1]));
    result.evaluations = kKronrodPoints * static_cast<int>(panels.size());
    auto within = [&](std::array<double, N>& value, std::array<double, N>& error) {
        value.fill(0.0);
        error.fill(0.0);
        for (const Panel<N>& panel : panels)
            for (std::size_t k = 0; k < N; ++k) {
                value[k] += panel.value[k];
                error[k] += panel.error[k];
            }
        for (std::size_t k = 0; k < N; ++k)
            if (!(error[k] <= std::max(relativeTolerance * std::fabs(value[k]), absoluteTolerance[k])))
                return false;
        return true;
    };
    // The worst panel: the one with the largest error relative to what its integral may
    // have, over the integrals.
    while (!(result.converged = within(result.value, result.error)) &&
           static_cast<int>(panels.size()) < maxPanels) {
        std::size_t worst = 0;
        double worstShare = -1.0;
        for (std::size_t i = 0; i < panels.size(); ++i) {
            double share = 0.0;
            for (std::size_t k = 0; k < N; ++k) {
                const double allowed =
                    std::max(relativeTolerance * std::fabs(result.value[k]), absoluteTolerance[k]);
                share = std::max(share, panels[i].error[k] / allowed);
            }
            if (share > worstShare) {
                worstShare = share;
                worst = i;
            }
        }
        if (!(worstShare >= 0.0)) break;  // NaN: halving will not help
        const double from = panels[worst].from, to = panels[worst].to;
        const double middle = 0.5 * (from + to);
        if (!(middle > from && middle < to)) break;  // no room left between doubles
        panels[worst] = kronrodPanel<N>(f, from, middle);
        panels.push_back(kronrodPanel<N>(f, middle, to));
        result.evaluations += 2 * kKronrodPoints;
    }
    std::sort(panels.begin(), panels.end(),
              [](const Panel<N>& x, const Panel<N>& y) { return x.from < y.from; });
    for (const Panel<N>& panel : panels) result.breakpoints.push_back(panel.from);
    if (!panels.empty()) result.breakpoints.push_back(panels.back().to);
    return result;
}

// ---------------------------------------------------------------------------------------
// The harmonic balance of a roll in regular waves,
//
//     phi_a sqrt((C - I omega^2)^2 + (Be(phi_a) omega)^2) = M,
//
// M = r alpha_0 C the amplitude of the wave moment, for any equivalent damping Be(phi_a)
// [rad -> N m s/rad]. Every root lies at or below M / |C - I omega^2| (the undamped roll),
// and the left side minus M is -M at phi_a = 0: the scan runs over amplitudes below that
// bound and below largestAmplitude, on a geometric grid of scanPoints points down to a
// thousandth of the top, and every change of sign is refined. Roots closer together than
// the grid's step (a factor of 1000^(1/(scanPoints - 1))) may be taken for none; more than
// one root found means the damping falls with the amplitude fast enough to make a jump.

struct Balance {
    double amplitude = 0.0;  // the largest root [rad]; NaN when none lies below largestAmplitude
    double damping = 0.0;    // Be at it
    int roots = 0;           // the roots found
    int evaluations = 0;     // of Be
    bool converged = true;   // every refinement reached its tolerance
};

inline constexpr int kBalanceScanPoints = 10;
inline constexpr double kBalanceScanRange = 1000.0;
inline constexpr double kBalanceRelativeTolerance = 1e-13;

template <typename EquivalentDamping>
Balance solveBalance(EquivalentDamping&& damping, double moment, double restoring, double inertia,
                     double omega, double largestAmplitude) {
    Balance balance;
    const double detuning = restoring - inertia * omega * omega;
    auto excess = [&](double amplitude, double Be) {
        return amplitude * hypotenuse(detuning, Be * omega) - moment;
    };
    if (moment == 0.0) {
        balance.amplitude = 0.0;
        balance.damping = damping(0.0);
        balance.evaluations = 1;
        balance.roots = 1;
        return balance;
    }
    const double top = std::min(moment / std::fabs(detuning), largestAmplitude);
    // The grid from the top down; g at amplitude 0 is -moment.
    std::array<double, kBalanceScanPoints> amplitude{}, value{}, Be{};
    const double ratio = std::pow(kBalanceScanRange, 1.0 / (kBalanceScanPoints - 1));
    for (int i = 0; i < kBalanceScanPoints; ++i) {
        amplitude[i] = i == 0 ? top / kBalanceScanRange
                              : (i == kBalanceScanPoints - 1 ? top : amplitude[i - 1] * ratio);
        Be[i] = damping(amplitude[i]);
        value[i] = excess(amplitude[i], Be[i]);
        ++balance.evaluations;
    }
    balance.amplitude = std::numeric_limits<double>::quiet_NaN();
    balance.damping = std::numeric_limits<double>::quiet_NaN();
    auto refine = [&](double lo, double hi, double fLo, double fHi) {
        double lastX = hi, lastBe = Be[0];
        const Root root = findRoot(
            [&](double x) {
                ++balance.evaluations;
                lastX = x;
                lastBe = damping(x);
                return excess(x, lastBe);
            },
            lo, hi, fLo, fHi, kBalanceRelativeTolerance);
        balance.converged = balance.converged && root.converged;
        // The scan runs from the top down, so the first root is the largest: keep it, with
        // Be at the root itself (an end of the bracket or the last step).
        if (++balance.roots == 1) {
            balance.amplitude = root.x;
            if (root.x == lastX && root.evaluations > 0) {
                balance.damping = lastBe;
            } else {
                balance.damping = damping(root.x);
                ++balance.evaluations;
            }
        }
    };
    for (int i = kBalanceScanPoints - 1; i >= 0; --i) {
        const double lo = i == 0 ? 0.0 : amplitude[i - 1];
        const double fLo = i == 0 ? -moment : value[i - 1];
        const double fHi = value[i];
        if (std::isnan(fHi) || std::isnan(fLo)) {
            balance.converged = false;
            continue;
        }
        if ((fLo < 0.0 && fHi >= 0.0) || (fLo > 0.0 && fHi <= 0.0))
            refine(lo, amplitude[i], fLo, fHi);
    }
    return balance;
}

}  // namespace rolldamp::numerics
