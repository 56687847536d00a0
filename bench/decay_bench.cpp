// What the analysis of a decay test costs against one integration of the fitted equation
// over the same samples. The target: four records of 60 s at 50 Hz analysed for at most
// about 30 such integrations. BM_analyzeRollDecay reports the ratio as the counter
// "integrations" (mean analysis time / mean time of fittedRollDeg over the four records,
// both timed in the same run) beside the fit's iterations and passes.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "rolldamp/decay.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// A model-scale decay (alpha 0.08 1/s, beta 0.2 1/rad, omega_n 3 rad/s) from heel degrees,
// integrated at a hundredth of the sample interval, with 1 % noise and a 0.5 deg offset.
rolldamp::DecayRecord record(double heelDeg, std::uint32_t seed) {
    constexpr double alpha = 0.08, beta = 0.2, omega = 3.0, rate = 50.0, duration = 60.0;
    constexpr int substeps = 100;
    auto derivative = [](std::array<double, 2> z) {
        return std::array<double, 2>{z[1], -2.0 * alpha * z[1] - beta * z[1] * std::fabs(z[1]) - omega * omega * z[0]};
    };
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise(0.0, 0.01 * heelDeg);
    rolldamp::DecayRecord r;
    std::array<double, 2> z{heelDeg * kDeg, 0.0};
    const double h = 1.0 / (rate * substeps);
    for (int i = 0; i <= static_cast<int>(duration * rate); ++i) {
        r.time.push_back(i / rate);
        r.rollDeg.push_back(z[0] / kDeg + 0.5 + noise(engine));
        for (int s = 0; s < substeps; ++s) {
            const auto k1 = derivative(z);
            const auto k2 = derivative({z[0] + 0.5 * h * k1[0], z[1] + 0.5 * h * k1[1]});
            const auto k3 = derivative({z[0] + 0.5 * h * k2[0], z[1] + 0.5 * h * k2[1]});
            const auto k4 = derivative({z[0] + h * k3[0], z[1] + h * k3[1]});
            for (int j = 0; j < 2; ++j) z[j] += h / 6.0 * (k1[j] + 2.0 * k2[j] + 2.0 * k3[j] + k4[j]);
        }
    }
    return r;
}

rolldamp::DecayInput fourRecords() {
    rolldamp::DecayInput input;
    input.records = {record(25.0, 1), record(20.0, 2), record(15.0, 3), record(10.0, 4)};
    return input;
}

void BM_analyzeRollDecay(benchmark::State& state) {
    const rolldamp::DecayInput input = fourRecords();
    using Clock = std::chrono::steady_clock;
    Clock::duration analysing{};
    std::int64_t analyses = 0;
    rolldamp::DecayResult result;
    for (auto _ : state) {
        const auto start = Clock::now();
        result = rolldamp::analyzeRollDecay(input);
        analysing += Clock::now() - start;
        ++analyses;
        benchmark::DoNotOptimize(result);
    }
    // The fitted equation over the same records, timed the same way.
    constexpr int integrations = 200;
    const auto start = Clock::now();
    for (int i = 0; i < integrations; ++i)
        for (std::size_t r = 0; r < input.records.size(); ++r) {
            auto roll = rolldamp::fittedRollDeg(result, input.records[r], r);
            benchmark::DoNotOptimize(roll);
        }
    const auto integrating = Clock::now() - start;
    const double perAnalysis = std::chrono::duration<double>(analysing).count() / static_cast<double>(analyses);
    const double perIntegration = std::chrono::duration<double>(integrating).count() / integrations;
    state.counters["integrations"] = perAnalysis / perIntegration;
    state.counters["iterations"] = result.iterations;
    state.counters["passes"] = result.integrations;
    state.counters["refused"] = result.refusal ? 1 : 0;
}
BENCHMARK(BM_analyzeRollDecay)->Unit(benchmark::kMillisecond);

void BM_fittedRoll(benchmark::State& state) {
    const rolldamp::DecayInput input = fourRecords();
    const rolldamp::DecayResult result = rolldamp::analyzeRollDecay(input);
    for (auto _ : state)
        for (std::size_t r = 0; r < input.records.size(); ++r) {
            auto roll = rolldamp::fittedRollDeg(result, input.records[r], r);
            benchmark::DoNotOptimize(roll);
        }
}
BENCHMARK(BM_fittedRoll)->Unit(benchmark::kMillisecond);

}  // namespace
