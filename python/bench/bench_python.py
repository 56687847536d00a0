"""The per-case cost of one rolldamp.damping() call on 1,000,000 cases, side by side with the
damping library's own C++ loop over the same cases (library_loop_bench), in one run; and the
fixed cost of a call. Run by scripts/bench-python.

usage: bench_python.py LIBRARY_LOOP_BENCH [ROUNDS]
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import rolldamp

CASES = 1_000_000
REPETITIONS = 5


def ships(count):
    """Realistic ships with bilge keels, spread over the method's ranges."""
    rng = np.random.default_rng(2026)
    uniform = lambda low, high: rng.uniform(low, high, count)  # noqa: E731
    return dict(lpp=uniform(50, 350), lpp_b=uniform(4, 8), b_d=uniform(2.5, 4.5),
                cb=uniform(0.5, 0.85), cm=uniform(0.9, 0.99), og_d=uniform(-1.5, 0.2),
                roll=uniform(2, 30), period=uniform(6, 25), bk_length=uniform(0.05, 0.4),
                bk_breadth=uniform(0.01, 0.06))


def best_seconds(call, repetitions):
    best = float("inf")
    for _ in range(repetitions):
        started = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - started)
    return best


def library_loop(program, path):
    run = subprocess.run([program, path, str(REPETITIONS)], capture_output=True, text=True,
                         check=True)
    figures = dict(line.split()[:2] for line in run.stdout.splitlines())
    return float(figures["complete"]), float(figures["rollDamping"])


def main():
    program = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    arguments = ships(CASES)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cases.f64")
        np.concatenate(list(arguments.values())).tofile(path)
        library, components, package = [], [], []
        # Alternate the two sides so that both see the same load on a shared machine.
        for _ in range(rounds):
            complete, only = library_loop(program, path)
            library.append(complete)
            components.append(only)
            seconds = best_seconds(lambda: rolldamp.damping(**arguments), REPETITIONS)
            package.append(seconds / CASES * 1e9)
    one = {name: float(values[0]) for name, values in arguments.items()}
    fixed = best_seconds(lambda: rolldamp.damping(**one), 2000) * 1e6

    print(f"{CASES} cases, best of {rounds} x {REPETITIONS} runs, ns per case:")
    print(f"  C++ library loop (checks, components, ranges, B44): {min(library):7.1f}")
    print(f"  C++ rollDamping alone:                             {min(components):7.1f}")
    print(f"  rolldamp.damping() on numpy arrays:                {min(package):7.1f}")
    print(f"ratio numpy call / C++ library loop: {min(package) / min(library):.2f}")
    print(f"ratio numpy call / C++ rollDamping alone: {min(package) / min(components):.2f}")
    print(f"fixed cost of a call on one case: {fixed:.1f} us")


if __name__ == "__main__":
    main()
