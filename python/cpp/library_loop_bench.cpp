// The C++ side of scripts/bench-python: the per-case cost of the damping library's own loop
// over the cases the Python benchmark times the package on. A C++ user holds the ships as
// Particulars and runs the library on each; "complete" does per case what one call of
// rolldamp.damping() does (the checks, the derived values, the components, the ranges and
// B44), "rollDamping" only the components.
//
// Usage: library_loop_bench CASES REPETITIONS. CASES holds the ten float64 columns lpp,
// lpp-b, b-d, cb, cm, og-d, roll, period, bk-length, bk-breadth one after the other, in the
// machine's byte order (numpy's tofile). Prints the best time per case of each loop in ns.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "rolldamp/damping.h"

namespace {

struct CaseResult {
    rolldamp::Derived derived;
    rolldamp::DampingComponents damping;
    double B44;
    unsigned outOfRange;
};

std::vector<rolldamp::Particulars> readCases(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        std::cerr << "library_loop_bench: cannot read " << path << '\n';
        std::exit(2);
    }
    const auto bytes = static_cast<std::size_t>(file.tellg());
    std::vector<double> columns(bytes / sizeof(double));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(columns.data()), static_cast<std::streamsize>(bytes));
    const std::size_t count = columns.size() / 10;
    std::vector<rolldamp::Particulars> cases(count);
    for (std::size_t i = 0; i < count; ++i) {
        rolldamp::Particulars& p = cases[i];
        const auto column = [&](std::size_t k) { return columns[k * count + i]; };
        p.Lpp = column(0);
        p.LppOverB = column(1);
        p.BOverD = column(2);
        p.Cb = column(3);
        p.Cm = column(4);
        p.OGOverD = column(5);
        p.phiDeg = column(6);
        p.Tw = column(7);
        p.hasBilgeKeels = true;
        p.lBKOverLpp = column(8);
        p.bBKOverB = column(9);
    }
    return cases;
}

template <typename Loop>
double bestNanosecondsPerCase(int repetitions, std::size_t count, Loop loop) {
    double best = 1e300;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        loop();
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / static_cast<double>(count));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: library_loop_bench CASES REPETITIONS\n";
        return 2;
    }
    const std::vector<rolldamp::Particulars> cases = readCases(argv[1]);
    const int repetitions = std::atoi(argv[2]);
    std::vector<CaseResult> results(cases.size());
    std::vector<rolldamp::DampingComponents> components(cases.size());
    std::size_t refused = 0;

    const double complete = bestNanosecondsPerCase(repetitions, cases.size(), [&] {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const rolldamp::Particulars& p = cases[i];
            if (rolldamp::findNonPhysical(p)) {
                ++refused;
                break;
            }
            CaseResult& result = results[i];
            result.derived = rolldamp::deriveParticulars(p);
            result.damping = rolldamp::rollDamping(p, result.derived);
            result.B44 = rolldamp::dimensionalDamping(result.damping.B44HAT, p, result.derived);
            result.outOfRange = rolldamp::outOfRangeMask(p, result.derived);
        }
    });
    const double damping = bestNanosecondsPerCase(repetitions, cases.size(), [&] {
        for (std::size_t i = 0; i < cases.size(); ++i)
            components[i] = rolldamp::rollDamping(cases[i]);
    });

    // Read the results so that no loop can be left out.
    double sum = 0.0;
    for (std::size_t i = 0; i < cases.size(); ++i) sum += results[i].B44 + components[i].B44HAT;
    std::printf("complete %.2f\nrollDamping %.2f\nchecksum %g refused %zu\n", complete, damping,
                sum, refused);
    return 0;
}
