// What a fit costs beside the evaluations of the model it makes. fitRollDamping evaluates
// rollDamping kFitSampleCount + 6 times (the fit's amplitudes and the default table); read
// BM_fitRollDamping against that many times BM_rollDamping from the same run: the rest is
// the fit's own arithmetic, the warnings' text and the table.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "rolldamp/fit.h"

namespace {

constexpr std::size_t kInputCount = 16;

// Ships around the benchmark's 150 m cargo ship, each a little different.
std::array<rolldamp::FitInput, kInputCount> sampleInputs() {
    std::array<rolldamp::FitInput, kInputCount> inputs{};
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const double step = static_cast<double>(i) / kInputCount;
        rolldamp::Particulars& p = inputs[i].particulars;
        p.Lpp = 150.0;
        p.LppOverB = 6.5;
        p.BOverD = 2.8 + step;
        p.Cb = 0.6 + 0.2 * step;
        p.Cm = 0.95 + 0.03 * step;
        p.OGOverD = -0.4 + 0.5 * step;
        p.hasBilgeKeels = true;
        p.lBKOverLpp = 0.25;
        p.bBKOverB = 0.02;
        inputs[i].metacentricHeight = 1.0 + step;
    }
    return inputs;
}

void BM_fitRollDamping(benchmark::State& state) {
    const auto inputs = sampleInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        rolldamp::FitResult result = rolldamp::fitRollDamping(inputs[i]);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % kInputCount;
    }
    state.counters["evaluations"] = rolldamp::kFitSampleCount + 6;
}
BENCHMARK(BM_fitRollDamping);

}  // namespace
