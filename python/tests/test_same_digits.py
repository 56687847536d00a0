"""The package returns the C++ library's doubles, bit for bit: against the library called
directly (library_reference, built by CMake with the project's flags) on a table of cases,
and against rolldamp-sweep's CSV on a random batch."""

import csv
import io
import subprocess

import numpy as np
import pytest

import rolldamp

OUTPUTS = ("breadth", "draft", "omega", "omegaHat", "BFHAT", "BWHAT", "BEHAT", "BBKHAT",
           "B44HAT", "B44")

# Cases chosen to reach every branch and extreme of the model: (lpp, lpp_b, b_d, cb, cm,
# og_d, roll, period, bk_length, bk_breadth, rho), None for no bilge keels.
CASES = [
    (150, 6.5, 3.2, 0.65, 0.98, -0.2, 10, 12, 0.25, 0.02, 1025),       # the worked example
    (100, 6, 3, 0.7, 0.95, -0.3, 10, 10, 0.25, 0.025, 1025),           # the reference hull
    (100, 6, 3, 0.7, 0.95, -0.3, 10, 10, None, None, 1025),
    (100, 6, 2.5, 0.5, 0.9, -1.5, 10, 10, 0.4, 0.06, 1000),            # corners of the ranges
    (100, 6, 4.5, 0.85, 0.99, 0.2, 10, 10, 0.05, 0.01, 1025),
    (100, 6, 3, 0.85, 0.95, -0.3, 10, 10, 0.25, 0.025, 1025),          # negative eddy term
    (100, 6, 3, 0.7, 0.95, 0.0, 10, 10, 0.25, 0.025, 1025),            # OG/d = 0
    (100, 6, 3, 0.7, 0.95, -0.3, 1000, 10, 0.25, 0.025, 1025),         # huge amplitude
    (100, 6, 3, 0.7, 0.95, -0.3, 1e-300, 10, 0.25, 0.025, 1025),       # tiny amplitude
    (100, 6, 3, 0.7, 0.95, -0.3, 10, 3, 0.25, 0.025, 1025),            # omegaHat above 1
    (100, 6, 3, 0.7, 0.95, -0.3, 10, 1e6, 0.25, 0.025, 1025),          # omegaHat near 0
    (0.5, 1.5, 12, 0.1, 0.3, -20, 0.1, 0.2, 2, 0.9, 1.2),              # far out of range
    (400, 9.5, 1.2, 0.99, 1.5, 3, 89, 60, None, None, 1025),
    (1e-3, 6, 3, 0.7, 0.95, -0.3, 10, 10, 0.25, 0.025, 1025),
    (0.1 + 0.2, 6.000000000000001, 3, 0.7, 0.95, -5e-324, 10, 10, 0.25, 0.025, 1025),
]


def reference_line(case):
    fields = [("-" if value is None else repr(float(value))) for value in case]
    return " ".join(fields)


def test_a_table_of_cases_gives_the_librarys_own_doubles(library_reference):
    run = subprocess.run([library_reference], input="\n".join(map(reference_line, CASES)),
                         capture_output=True, text=True, check=True)
    lines = run.stdout.splitlines()
    assert len(lines) == len(CASES)
    for case, line in zip(CASES, lines):
        fields = line.split()
        expected = {name: float.fromhex(text) for name, text in zip(OUTPUTS, fields)}
        *particulars, rho = case
        result = rolldamp.damping(*particulars, rho=rho)
        for name in OUTPUTS:
            got = getattr(result, name)
            assert got.hex() == expected[name].hex(), (case, name)
        assert int(result.range_mask) == int(fields[-1]), case

    # The same cases in one call on arrays: the loop gives each case its own doubles.
    columns = list(zip(*CASES))
    arrays = [np.array([np.nan if v is None else v for v in column], dtype=float)
              for column in columns]
    *particulars, rho = arrays
    batch = rolldamp.damping(*particulars, rho=rho)
    for index, line in enumerate(lines):
        for name, text in zip(OUTPUTS, line.split()):
            assert getattr(batch, name)[index].hex() == float.fromhex(text).hex(), (index, name)


def random_ships(count, seed):
    """Ships around and beyond the method's ranges, a quarter without bilge keels, half of them
    rolled to the other side (a negative amplitude, which every front end takes as its size).
    Every value is given with at most six decimals, as a ship's particulars are written."""
    rng = np.random.default_rng(seed)

    def uniform(low, high):
        return np.round(rng.uniform(low, high, count), 6)

    ships = dict(lpp=uniform(20, 400), lpp_b=uniform(3.5, 9), b_d=uniform(2.2, 4.8),
                 cb=uniform(0.45, 0.9), cm=uniform(0.85, 0.995), og_d=uniform(-1.7, 0.4),
                 roll=uniform(1, 40) * rng.choice([-1.0, 1.0], count),
                 period=uniform(3, 30), bk_length=uniform(0.03, 0.45),
                 bk_breadth=uniform(0.005, 0.07))
    without_keels = rng.random(count) < 0.25
    ships["bk_length"][without_keels] = np.nan
    ships["bk_breadth"][without_keels] = np.nan
    return ships


def test_a_random_batch_gives_the_doubles_of_rolldamp_sweep(sweep, tmp_path):
    ships = random_ships(3000, seed=20261212)
    names = list(ships)
    cases = tmp_path / "ships.csv"
    with cases.open("w") as file:
        file.write(",".join(name.replace("_", "-") for name in names) + "\n")
        for row in zip(*ships.values()):
            file.write(",".join("" if np.isnan(v) else repr(float(v)) for v in row) + "\n")
    run = subprocess.run([sweep, "--cases", cases, "--rho", "1021.5"], capture_output=True,
                         text=True, check=True)
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    assert len(rows) == 3000

    result = rolldamp.damping(**ships, rho=1021.5)
    warnings = result.warnings()
    # The batch must reach what it is meant to test.
    assert np.any(np.isnan(ships["bk_length"])) and any(w for w in warnings)
    for index, row in enumerate(rows):
        for name in OUTPUTS:
            # The sweep writes the shortest text that reads back to the same double.
            assert getattr(result, name)[index].hex() == float(row[name]).hex(), (index, name)
        assert warnings[index] == row["warnings"], index
