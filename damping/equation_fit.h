#pragma once

// The decay equation integrated over sampled records, and its nonlinear least squares fit
// to them: the part of the analysis that costs.

#include <cstddef>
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

// The equation integrated from the span's state, with its offset line, at time[first..last].
std::vector<double> integrateSpan(const EquationCoefficients& coefficients, const FitSpan& span);

}  // namespace rolldamp::decay_detail
