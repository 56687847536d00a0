#pragma once

// The decay equation integrated over sampled records, and its nonlinear least squares fit
// to them: the part of the analysis that costs.

#include <cstddef>
#include <functional>
#include <vector>

namespace rolldamp::decay_detail {

// phi'' + 2 alpha phi' + beta phi' |phi'| + omega^2 phi = 0 (phi about the offset, radians).
struct EquationCoefficients {
    double alpha = 0.0;
    double beta = 0.0;
    double omega = 0.0;
};

// One record's span of the fit: samples first to last of time and roll (radians), and the
// record's own parameters: the state at time[first] and the offset line
// offset + drift (t - time[first]).
struct FitSpan {
    const std::vector<double>* time = nullptr;
    const std::vector<double>* roll = nullptr;
    // Non-zero for a sample the fit leaves out (a clipped plateau); null: none.
    const std::vector<unsigned char>* excluded = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;
    double initialRoll = 0.0;
    double initialRate = 0.0;
    double offset = 0.0;
    double drift = 0.0;
};

struct EquationFitOutcome {
    EquationCoefficients coefficients;
    std::vector<FitSpan> spans;  // with their fitted parameters
    double residualSquares = 0.0;
    std::vector<double> recordResidualSquares;  // per span
    int iterations = 0;
    int integrations = 0;  // passes over every span
    bool started = false;  // false: the equation cannot be followed from the start
    bool converged = false;
};

// Levenberg-Marquardt from the given start. Never fails: a start the integration cannot
// follow comes back unchanged, not converged.
EquationFitOutcome fitDecayEquation(const EquationCoefficients& start,
                                    const std::vector<FitSpan>& spans);

// The least squares problem at one point x, as the optimiser takes it: the residuals r
// and their Jacobian J seen only through their sums.
struct LeastSquaresPoint {
    bool valid = false;       // false: the model cannot be followed at x (a trial fails)
    double squares = 0.0;     // r^T r
    double dataSquares = 0.0; // the data's own squares, the scale of the step test
    std::vector<double> partSquares;  // r^T r of each part (record) of the residuals
    std::vector<double> normal;       // J^T J, P x P row-major; only the upper triangle is read
    std::vector<double> gradient;     // J^T r
};

// The decay equation's problem over the spans at x = alpha, beta, omega, then for each span
// its initial roll and rate, offset and drift; a part is a span.
LeastSquaresPoint equationPoint(const std::vector<double>& x, const std::vector<FitSpan>& spans);

struct LeastSquaresOutcome {
    std::vector<double> x;    // the last point accepted (the start when none was)
    LeastSquaresPoint point;  // at x
    int iterations = 0;       // trials, accepted or not
    int evaluations = 0;      // of the problem, the start's included
    bool started = false;     // false: the start itself is not valid
    bool converged = false;
};

// Levenberg-Marquardt with Marquardt's scaling from start. Converged when an accepted step
// lowers the squares by a negligible fraction or moves the model by a negligible fraction
// of the data; also when the trials stop lowering the squares at a point where the
// Gauss-Newton step itself is that small (a minimum to rounding). When the damping grows
// past all use without that, or the iterations run out, it is not converged.
LeastSquaresOutcome levenbergMarquardt(
    const std::function<LeastSquaresPoint(const std::vector<double>&)>& problem,
    std::vector<double> start);

// Solves (N + lambda diag N) step = -g by Cholesky, N's upper triangle only; a zero diagonal
// is raised to 1e-14 of the largest, so that an unknown the data do not move stays put.
// False when the matrix is not positive definite or the step is not finite.
bool solveDamped(const std::vector<double>& normal, const std::vector<double>& gradient,
                 double lambda, std::vector<double>& step);

// The equation integrated from the span's state, with its offset line, at time[first..last].
std::vector<double> integrateSpan(const EquationCoefficients& coefficients, const FitSpan& span);

}  // namespace rolldamp::decay_detail
