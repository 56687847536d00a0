// How much the damping model costs beyond its math-library calls. BM_rollDamping runs the
// whole model on realistic particulars; BM_mathBaseline makes only the calls the model makes
// (one sqrt, one log, three exp, two pow) on arguments of the same size. Read the ratio of the
// two from one run. BM_rollDampingAtSpeed runs the same ships at 4 to 10 m/s: the friction
// and eddy factors and the lift add a few divisions (the wave factor's log and four exp are
// among the derived values, computed once per period and speed); read its ratio to
// BM_rollDamping from the same run. BM_caseFromParticulars and its AtSpeed twin derive the
// values too, as a row of a sweep over the period or the speed does. The difference is mostly arithmetic, not waiting: the wave component's
// fitted polynomials have 138 coefficients, each a multiplication and an addition, which is
// about as many instructions as the seven math calls together.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "rolldamp/damping.h"

namespace {

// Enough records to defeat constant folding, few enough to stay in the first-level cache.
constexpr std::size_t kRecordCount = 64;

// Realistic particulars around a 150 m cargo ship with bilge keels, each record a little
// different from the last so that no result can be reused; at rest, or running ahead at 4 to
// 10 m/s (8 to 19 kn).
struct Record {
    rolldamp::Particulars particulars;
    rolldamp::Derived derived;
};

std::array<Record, kRecordCount> sampleParticulars(bool running) {
    std::array<Record, kRecordCount> records{};
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        const double step = static_cast<double>(i) / kRecordCount;  // 0 to 1
        rolldamp::Particulars& p = records[i].particulars;
        p.Lpp = 150.0;
        p.LppOverB = 6.5;
        p.BOverD = 2.8 + step;
        p.Cb = 0.6 + 0.2 * step;
        p.Cm = 0.95 + 0.03 * step;
        p.OGOverD = -0.4 + 0.5 * step;
        p.phiDeg = 5.0 + 20.0 * step;
        p.Tw = 10.0 + 4.0 * step;
        p.hasBilgeKeels = true;
        p.lBKOverLpp = 0.25;
        p.bBKOverB = 0.02;
        p.speed = running ? 4.0 + 6.0 * step : 0.0;
        records[i].derived = rolldamp::deriveParticulars(p);
    }
    return records;
}

void runRollDamping(benchmark::State& state, bool running) {
    const auto records = sampleParticulars(running);
    std::size_t i = 0;
    for (auto _ : state) {
        const rolldamp::DampingComponents components =
            rolldamp::rollDamping(records[i].particulars, records[i].derived);
        benchmark::DoNotOptimize(components);
        i = (i + 1) % kRecordCount;
    }
}

void BM_rollDamping(benchmark::State& state) { runRollDamping(state, false); }
BENCHMARK(BM_rollDamping);

void BM_rollDampingAtSpeed(benchmark::State& state) { runRollDamping(state, true); }
BENCHMARK(BM_rollDampingAtSpeed);

// One case from its particulars alone, the derived values included: what a sweep over the
// period or the speed pays per row. At speed deriveParticulars adds the wave factor's log
// and four exp, which a fit or a sweep over amplitudes pays once per period.
void runCase(benchmark::State& state, bool running) {
    const auto records = sampleParticulars(running);
    std::size_t i = 0;
    for (auto _ : state) {
        const rolldamp::DampingComponents components = rolldamp::rollDamping(records[i].particulars);
        benchmark::DoNotOptimize(components);
        i = (i + 1) % kRecordCount;
    }
}

void BM_caseFromParticulars(benchmark::State& state) { runCase(state, false); }
BENCHMARK(BM_caseFromParticulars);

void BM_caseFromParticularsAtSpeed(benchmark::State& state) { runCase(state, true); }
BENCHMARK(BM_caseFromParticularsAtSpeed);

// The arguments of the model's seven math calls for one record, in the model's order:
// sqrt of the friction Reynolds number, log of omegaHat, exp of the wave exponent, pow and exp
// of the eddy component, pow and exp of the bilge keel component.
struct MathArguments {
    double reynolds;
    double omegaHat;
    double waveExponent;
    double Cm;
    double eddyPowerExponent;
    double eddyExponent;
    double bilgeKeelPowerExponent;
    double bilgeKeelExponent;
};

std::array<MathArguments, kRecordCount> sampleArguments() {
    std::array<MathArguments, kRecordCount> arguments{};
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        const double step = static_cast<double>(i) / kRecordCount;
        arguments[i] = {5.0e5 + 1.0e5 * step, 0.5 + 0.2 * step, -3.0 + step, 0.95 + 0.03 * step,
                        6.0 + step,           3.0 + step,       15.0 + step, 1.2 + step};
    }
    return arguments;
}

void BM_mathBaseline(benchmark::State& state) {
    const auto arguments = sampleArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        const MathArguments& a = arguments[i];
        // clang-format off
        std::array<double, 7> results{
            std::sqrt(a.reynolds),
            std::log(a.omegaHat),
            std::exp(a.waveExponent),
            std::pow(a.Cm, a.eddyPowerExponent),
            std::exp(a.eddyExponent),
            std::pow(a.Cm, a.bilgeKeelPowerExponent),
            std::exp(a.bilgeKeelExponent),
        };
        // clang-format on
        benchmark::DoNotOptimize(results);
        i = (i + 1) % kRecordCount;
    }
}
BENCHMARK(BM_mathBaseline);

}  // namespace
