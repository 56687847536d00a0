// What the roll response costs, in the units the work is judged by: a regular-wave curve
// of 1,000 periods with the method's damping as evaluations of the method per period
// (counter method_evaluations_per_period; aim 30 or fewer), one sea state's linearisation
// as integrand evaluations (counter integrand_evaluations; aim 2,000 or fewer at
// kSpectralTolerance) and quadratures (iterations), and a simulated hour of the nonlinear
// equation (one realisation of 3600 s; the time per iteration is the cost per simulated hour).

#include <benchmark/benchmark.h>

#include <vector>

#include "rolldamp/response.h"

namespace {

// The benchmark's 150 m cargo ship with bilge keels, at rest.
rolldamp::ResponseShip cargoShip() {
    rolldamp::ResponseShip ship;
    rolldamp::Particulars& p = ship.ship.particulars;
    p.Lpp = 150.0;
    p.LppOverB = 6.5;
    p.BOverD = 3.2;
    p.Cb = 0.65;
    p.Cm = 0.98;
    p.OGOverD = -0.2;
    p.hasBilgeKeels = true;
    p.lBKOverLpp = 0.25;
    p.bBKOverB = 0.02;
    ship.ship.metacentricHeight = 1.5;
    return ship;
}

// A moderate sea near the ship's resonance: Hs 4 m, Tz 9 s, two-parameter.
rolldamp::SeaState moderateSea() {
    rolldamp::SeaState sea;
    sea.significantWaveHeight = 4.0;
    sea.period = 9.0;
    return sea;
}

void BM_regularWaveCurve(benchmark::State& state) {
    const rolldamp::RollModel model = rolldamp::prepareRollModel(cargoShip());
    rolldamp::RegularWaves waves;
    waves.waveHeight = 1.0;
    for (int i = 0; i < 1000; ++i) waves.periods.push_back(4.0 + 0.026 * i);  // 4 to 30 s
    int evaluations = 0;
    for (auto _ : state) {
        const auto result = rolldamp::regularWaveResponse(model, waves);
        evaluations = result.methodEvaluations;
        benchmark::DoNotOptimize(result.rows.data());
    }
    state.counters["method_evaluations_per_period"] = evaluations / 1000.0;
}
BENCHMARK(BM_regularWaveCurve)->Unit(benchmark::kMillisecond);

// The unit of the curve's cost: 1,000 evaluations of the method's dimensional B44 for the
// same ship, each at its own wave period and roll amplitude, as the balance evaluates it.
void BM_thousandMethodEvaluations(benchmark::State& state) {
    const rolldamp::ResponseShip ship = cargoShip();
    std::vector<rolldamp::Particulars> cases;
    std::vector<rolldamp::Derived> derived;
    for (int i = 0; i < 1000; ++i) {
        rolldamp::Particulars p = ship.ship.particulars;
        p.Tw = 4.0 + 0.026 * i;
        p.phiDeg = 1.0 + 0.02 * i;
        cases.push_back(p);
        derived.push_back(rolldamp::deriveParticulars(p));
    }
    for (auto _ : state)
        for (std::size_t i = 0; i < cases.size(); ++i)
            benchmark::DoNotOptimize(rolldamp::dimensionalDamping(rolldamp::rollDamping(cases[i], derived[i]).B44HAT,
                                                                  cases[i], derived[i], rolldamp::kSeaWaterDensity));
}
BENCHMARK(BM_thousandMethodEvaluations)->Unit(benchmark::kMillisecond);

void BM_seaState(benchmark::State& state) {
    const rolldamp::RollModel model = rolldamp::prepareRollModel(cargoShip());
    const rolldamp::SeaState sea = moderateSea();
    rolldamp::SeaStateSettings settings;
    settings.hasHeight = true;
    settings.height = 15.0;
    rolldamp::SeaStateResult result;
    for (auto _ : state) {
        result = rolldamp::seaStateResponse(model, sea, settings);
        benchmark::DoNotOptimize(result.rollStdDeg);
    }
    state.counters["integrand_evaluations"] = result.integrandEvaluations;
    state.counters["iterations"] = result.iterations;
    state.counters["relative_error"] = result.quadratureRelativeError;
}
BENCHMARK(BM_seaState)->Unit(benchmark::kMicrosecond);

void BM_simulatedHour(benchmark::State& state) {
    const rolldamp::RollModel model = rolldamp::prepareRollModel(cargoShip());
    const rolldamp::SeaState sea = moderateSea();
    rolldamp::SeaStateSettings settings;
    settings.duration = 3600.0;
    settings.simulate = true;
    settings.realisations = 1;
    for (auto _ : state) {
        const auto result = rolldamp::seaStateResponse(model, sea, settings);
        benchmark::DoNotOptimize(result.simulatedRollStdDeg);
    }
}
BENCHMARK(BM_simulatedHour)->Unit(benchmark::kMillisecond);

}  // namespace
