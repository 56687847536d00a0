"""The package returns the C++ library's doubles, bit for bit: against the library called
directly (library_reference, built by CMake with the project's flags) on a table of cases,
at rest and at speed, and on random ships at rest; and against rolldamp-sweep's CSV, its
warnings column included, on a random batch."""

import csv
import io
import math
import subprocess

import numpy as np
import pytest

import rolldamp

# The sweep's columns, then library_reference's last: the hull lift.
OUTPUTS = ("breadth", "draft", "omega", "omegaHat", "BFHAT", "BWHAT", "BEHAT", "BBKHAT",
           "B44HAT", "B44")
REFERENCE_OUTPUTS = OUTPUTS + ("BLHAT",)

# Cases chosen to reach every branch and extreme of the model: (lpp, lpp_b, b_d, cb, cm,
# og_d, roll, period, bk_length, bk_breadth, rho), None for no bilge keels; at rest.
CASES_AT_REST = [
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

# At speed: (the case, speed [m/s] or ("froude", Fn)). Every branch of the lift's kappa
# (Cm to 0.92, to 0.97, above), the wave factor's hump (Omega = U omega / g near 0.25) and
# its tanh's both ends, the eddy factor from K large (slow) to small (fast), a speed
# given as a Froude number, and speeds far beyond a ship's.
CASES_AT_SPEED = [
    (CASES_AT_REST[1], 5.0),
    (CASES_AT_REST[2], 5.0),
    (CASES_AT_REST[0], ("froude", 0.2)),
    ((100, 6, 3, 0.7, 0.92, -0.3, 10, 10, 0.25, 0.025, 1025), 3.0),
    ((100, 6, 3, 0.7, 0.97, -0.3, 10, 10, 0.25, 0.025, 1025), 3.0),
    ((100, 6, 3, 0.7, 0.99, -0.3, 10, 10, 0.25, 0.025, 1025), 3.0),
    ((100, 6, 3, 0.7, 0.95, -0.3, 10, 2 * 3.14159 * 5 / 9.81 / 0.25, 0.25, 0.025, 1025), 5.0),
    ((100, 6, 3, 0.7, 0.95, -0.3, 10, 3, None, None, 1025), 15.0),
    ((100, 6, 3, 0.85, 0.95, 0.2, 25, 10, None, None, 1000), 0.01),
    ((100, 6, 3, 0.7, 0.95, -0.3, 10, 10, 0.25, 0.025, 1025), 1e-300),
    ((100, 6, 3, 0.7, 0.95, -0.3, 10, 10, 0.25, 0.025, 1025), 1e6),
    ((400, 9.5, 1.2, 0.99, 1.5, 3, -89, 60, None, None, 1025), ("froude", 0.35)),
    ((0.5, 1.5, 12, 0.1, 0.3, -20, 0.1, 0.2, 2, 0.9, 1.2), ("froude", 3.0)),
]
CASES = [case + (0.0,) for case in CASES_AT_REST] + [case + (speed,)
                                                     for case, speed in CASES_AT_SPEED]


def speed_field(speed):
    if isinstance(speed, tuple):
        return f"fn={float(speed[1])!r}"
    return repr(float(speed))


def speed_keyword(speed):
    """The keyword argument of a case's speed."""
    return {speed[0]: speed[1]} if isinstance(speed, tuple) else {"speed": speed}


def reference_line(case):
    *particulars, speed = case
    fields = [("-" if value is None else repr(float(value))) for value in particulars]
    return " ".join(fields + [speed_field(speed)])


def reference_results(library_reference, cases):
    """library_reference's lines for the cases: {output: float} and the mask of ranges."""
    run = subprocess.run([library_reference], input="\n".join(map(reference_line, cases)),
                         capture_output=True, text=True, check=True)
    lines = run.stdout.splitlines()
    assert len(lines) == len(cases)
    return [({name: float.fromhex(text) for name, text in zip(REFERENCE_OUTPUTS, line.split())},
             int(line.split()[-1])) for line in lines]


def test_a_table_of_cases_gives_the_librarys_own_doubles(library_reference):
    expected = reference_results(library_reference, CASES)
    for case, (values, mask) in zip(CASES, expected):
        *particulars, rho, speed = case
        result = rolldamp.damping(*particulars, rho=rho, **speed_keyword(speed))
        for name in REFERENCE_OUTPUTS:
            assert getattr(result, name).hex() == values[name].hex(), (case, name)
        assert int(result.range_mask) == mask, case

    # The same cases in one call on arrays: the loop gives each case its own doubles. The
    # Froude numbers as speeds U = Fn sqrt(g Lpp), computed here in the same order.
    speeds = [(speed[1] * math.sqrt(rolldamp.GRAVITY * lpp) if isinstance(speed, tuple)
               else speed) for lpp, *_, speed in CASES]
    columns = list(zip(*(case[:-1] for case in CASES)))
    arrays = [np.array([np.nan if v is None else v for v in column], dtype=float)
              for column in columns]
    *particulars, rho = arrays
    batch = rolldamp.damping(*particulars, rho=rho, speed=speeds)
    for index, (values, _) in enumerate(expected):
        for name in REFERENCE_OUTPUTS:
            assert getattr(batch, name)[index].hex() == values[name].hex(), (index, name)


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
    assert any("BEHAT<0" in w for w in warnings)
    for index, row in enumerate(rows):
        for name in OUTPUTS:
            # The sweep writes the shortest text that reads back to the same double.
            assert getattr(result, name)[index].hex() == float(row[name]).hex(), (index, name)
        assert warnings[index] == row["warnings"], index


@pytest.mark.parametrize("speed", [{}, dict(speed=0), dict(speed=-0.0), dict(froude=0.0)])
def test_random_ships_at_rest_give_the_librarys_zero_speed_doubles(library_reference, speed):
    # The speed's default, 0, -0 and a Froude number of 0 are the ship at rest, whose
    # doubles the package has always given: the library's, called directly at speed 0.
    ships = random_ships(500, seed=7)
    cases = [tuple(None if np.isnan(v) else v for v in row) + (1025.0, 0.0)
             for row in zip(*ships.values())]
    expected = reference_results(library_reference, cases)
    result = rolldamp.damping(**ships, **speed)
    for index, (values, mask) in enumerate(expected):
        for name in REFERENCE_OUTPUTS:
            assert getattr(result, name)[index].hex() == values[name].hex(), (index, name)
        assert result.range_mask[index] == mask, index
