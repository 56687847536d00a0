#pragma once

// Roll decay records whose coefficients are known, for the tests of the decay analysis and
// of rolldamp-decay: Boost.Odeint's Dormand-Prince integrator with error control at 1e-12
// (not the analysis's own fixed-step Runge-Kutta), sampled, with offset, drift and noise.

#include <boost/numeric/odeint.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "rolldamp/decay.h"

namespace decay_records {

using rolldamp::DecayRecord;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// phi'' + 2 alpha phi' + beta phi' |phi'| + omega^2 phi = 0, phi in radians.
struct Decay {
    double alpha;
    double beta;
    double omega;
};

// How a record is made: released from rest at initialDeg after restSeconds at rest, then
// sampled for durationSeconds; the offset, drift and noise added to the roll in degrees.
struct Recording {
    double initialDeg = 20.0;
    double sampleHz = 50.0;
    double durationSeconds = 60.0;
    double restSeconds = 0.5;
    double offsetDeg = 0.0;
    double driftDegPerSecond = 0.0;
    double noiseDeg = 0.0;  // standard deviation
    std::uint32_t seed = 1;
};

using State = std::array<double, 2>;

// Gaussian noise from mt19937 (fully specified by the standard) by Box-Muller, so that the
// records are the same with every standard library.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}
    double next() {
        const double u1 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
        const double u2 = (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    std::mt19937 engine_;
};

inline std::vector<double> sampleTimes(const Recording& how) {
    std::vector<double> time;
    const auto count = static_cast<std::size_t>(std::llround((how.restSeconds + how.durationSeconds) * how.sampleHz));
    for (std::size_t i = 0; i <= count; ++i) time.push_back(static_cast<double>(i) / how.sampleHz);
    return time;
}

inline void addDisturbances(DecayRecord& record, const Recording& how) {
    Noise noise(how.seed);
    for (std::size_t i = 0; i < record.time.size(); ++i)
        record.rollDeg[i] += how.offsetDeg + how.driftDegPerSecond * record.time[i] + how.noiseDeg * noise.next();
}

inline DecayRecord integratedRecord(const Decay& decay, const Recording& how) {
    namespace odeint = boost::numeric::odeint;
    DecayRecord record;
    record.time = sampleTimes(how);
    auto system = [&](const State& z, State& dz, double) {
        dz[0] = z[1];
        dz[1] = -2.0 * decay.alpha * z[1] - decay.beta * z[1] * std::fabs(z[1]) - decay.omega * decay.omega * z[0];
    };
    std::vector<double> released;
    for (double t : record.time)
        if (t >= how.restSeconds) released.push_back(t - how.restSeconds);
    std::vector<double> roll;
    State z{how.initialDeg * kDeg, 0.0};
    odeint::integrate_times(odeint::make_dense_output(1e-12, 1e-12, odeint::runge_kutta_dopri5<State>()), system, z,
                            released.begin(), released.end(), 1e-3,
                            [&](const State& s, double) { roll.push_back(s[0] / kDeg); });
    record.rollDeg.assign(record.time.size() - roll.size(), how.initialDeg);
    record.rollDeg.insert(record.rollDeg.end(), roll.begin(), roll.end());
    addDisturbances(record, how);
    return record;
}

}  // namespace decay_records
