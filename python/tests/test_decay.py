"""rolldamp.decay against rolldamp-decay: records made by scipy's solve_ivp (DOP853, not the
library's own integrator) are analysed by both, and the package must return the program's
JSON to the bit."""

import json
import math
import subprocess

import numpy as np
import pytest
from scipy.integrate import solve_ivp

import rolldamp

SHIP = dict(lpp=150, lpp_b=6.5, b_d=3.2, cb=0.65, cm=0.98, og_d=-0.2, bk_length=0.25,
            bk_breadth=0.02, gm=1.5)
SHIP_OPTIONS = ["--lpp", "150", "--lpp-b", "6.5", "--b-d", "3.2", "--cb", "0.65", "--cm",
                "0.98", "--og-d", "-0.2", "--bk-length", "0.25", "--bk-breadth", "0.02",
                "--gm", "1.5"]


def record(initial_deg, alpha=0.03, beta=0.4, period=12.0, seconds=90.0, seed=1):
    """A decay of phi'' + 2 alpha phi' + beta phi'|phi'| + omega^2 phi = 0 from rest, sampled
    at 10 Hz, with a little noise and an offset as a logger records it [deg]."""
    omega = 2 * math.pi / period

    def equation(_, state):
        phi, rate = state
        return [rate, -2 * alpha * rate - beta * rate * abs(rate) - omega**2 * phi]

    time = np.arange(0, int(seconds * 10) + 1) / 10.0
    solution = solve_ivp(equation, (0, seconds), [math.radians(initial_deg), 0.0],
                         method="DOP853", t_eval=time, rtol=1e-11, atol=1e-12)
    noise = np.random.default_rng(seed).normal(0.0, 0.02, time.size)
    return time, np.degrees(solution.y[0]) + 0.3 + noise


def write_csv(path, time, roll):
    lines = ["time,roll"] + [f"{t!r},{r!r}" for t, r in zip(time.tolist(), roll.tolist())]
    path.write_text("\n".join(lines) + "\n")


def program_json(decay_program, files, options, cwd):
    run = subprocess.run([decay_program, *files, "--json", "-", *options], cwd=cwd,
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    result = json.loads(run.stdout)
    del result["files"]
    return result


@pytest.mark.parametrize("with_ship", [False, True])
def test_pooled_records_give_the_programs_json(decay_program, tmp_path, with_ship):
    first, second = record(15.0, seed=1), record(8.0, seed=2)
    write_csv(tmp_path / "a.csv", *first)
    write_csv(tmp_path / "b.csv", *second)
    expected = program_json(decay_program, ["a.csv", "b.csv"],
                            SHIP_OPTIONS if with_ship else [], tmp_path)
    got = rolldamp.decay([first[0], second[0]], [first[1], second[1]],
                         **(SHIP if with_ship else {}))
    assert got == expected
    assert got["alpha"] == pytest.approx(0.03, rel=0.1)
    assert (got["linear_damping"] is None) != with_ship


# The speed in either form, as rolldamp-decay takes it: the method's prediction is the one
# at that speed (a Froude number turned into it with the ship's Lpp), and the dict the JSON.
@pytest.mark.parametrize("keywords, options", [
    (dict(froude=0.2), ["--froude", "0.2"]),
    (dict(speed=5.0), ["--speed", "5"]),
])
def test_the_speed_in_either_form_gives_the_programs_json(decay_program, tmp_path, keywords,
                                                           options):
    time, roll = record(15.0)
    write_csv(tmp_path / "r.csv", time, roll)
    expected = program_json(decay_program, ["r.csv"], SHIP_OPTIONS + options, tmp_path)
    got = rolldamp.decay(time, roll, **SHIP, **keywords)
    assert got == expected
    at_rest = rolldamp.decay(time, roll, **SHIP)
    assert got["prediction"]["linear_damping"] > at_rest["prediction"]["linear_damping"]


def test_radians_and_settings_as_the_program_takes_them(decay_program, tmp_path):
    time, roll = record(12.0)
    write_csv(tmp_path / "r.csv", time, np.radians(roll))
    expected = program_json(decay_program, ["r.csv"],
                            ["--radians", "--min-amplitude", "1", "--skip", "1"], tmp_path)
    got = rolldamp.decay(time, np.radians(roll), radians=True, min_amplitude=1, skip=1)
    assert got == expected


@pytest.mark.parametrize("arguments, message", [
    (dict(time=[0, 1, 1, 2], roll=[1, 2, 3, 4]), "times must increase"),
    (dict(time=np.arange(100) / 10, roll=np.zeros(100)), "pairs of successive extremes"),
    (dict(time=[0, 1, 2], roll=[1, 2]), "of one length"),
    (dict(time=np.arange(900) / 10, roll=np.zeros(900), lpp=150), "the ship needs"),
])
def test_refusals_are_value_errors_with_the_reason(arguments, message):
    with pytest.raises(ValueError, match=message):
        rolldamp.decay(**arguments)


# Arguments rolldamp-decay refuses, each with the option the program refuses for the same
# reason (its message, run below, is the independent source of the rule): TypeError for a
# wrong type, ValueError for a bad value, each naming the argument.
SHIP_WITHOUT_KEELS = {name: value for name, value in SHIP.items() if not name.startswith("bk_")}
BAD_ARGUMENTS = [
    # (keywords, error, message, the program's options refused alike, or None for a type)
    (dict(speed=-3, **SHIP), ValueError, r"^speed must be a finite number, 0 or greater.* \(got -3\)$",
     ["--speed", "-3", *SHIP_OPTIONS]),
    (dict(rho=-5, **SHIP), ValueError, r"^rho must be a finite number greater than 0 \(got -5\)$",
     ["--rho", "-5", *SHIP_OPTIONS]),
    (dict(speed=-3), ValueError, r"^the ship needs lpp, .*gm as well \(given speed\)$", ["--speed", "-3"]),
    (dict(rho=-5), ValueError, r"^the ship needs lpp, .*gm as well \(given rho\)$", ["--rho", "-5"]),
    (dict(speed=math.nan), ValueError, r"^the ship needs lpp, .*gm as well \(given speed\)$", ["--speed", "nan"]),
    (dict(speed=math.inf, **SHIP_WITHOUT_KEELS), ValueError, r"^speed must be a finite number", ["--speed", "inf", *SHIP_OPTIONS[:12], "--gm", "1.5"]),
    (dict(lpp=-150, **{k: v for k, v in SHIP.items() if k != "lpp"}), ValueError,
     r"^lpp must be a finite number greater than 0 \(got -150\)$", ["--lpp", "-150", *SHIP_OPTIONS[2:]]),
    (dict(lpp_b=0, **{k: v for k, v in SHIP.items() if k != "lpp_b"}), ValueError,
     r"^lpp_b must be a finite number greater than 0 \(got 0\)$", ["--lpp-b", "0", *SHIP_OPTIONS[:2], *SHIP_OPTIONS[4:]]),
    (dict(skip=2**40), ValueError, r"^skip must be a whole number of half cycles from 0 to 1000000 \(got 1099511627776\)$",
     ["--skip", "1099511627776"]),
    (dict(skip=-1), ValueError, r"^skip must be a whole number", ["--skip", "-1"]),
    (dict(skip=1.5), ValueError, r"^skip must be a whole number.* \(got 1\.5\)$", ["--skip", "1.5"]),
    (dict(min_amplitude=0), ValueError, r"^min_amplitude must be greater than 0 and below 180 deg \(got 0\)$",
     ["--min-amplitude", "0"]),
    (dict(min_amplitude=180.0), ValueError, r"^min_amplitude must be greater than 0 and below 180 deg", ["--min-amplitude", "180"]),
    (dict(min_amplitude=math.nan), ValueError, r"^min_amplitude must be greater than 0", ["--min-amplitude", "nan"]),
    (dict(min_amplitude=10**400), ValueError, r"^min_amplitude must be greater than 0 and below 180 deg", ["--min-amplitude", "1e400"]),
    (dict(skip=True), TypeError, r"^skip must be a number: True is not a number$", None),
    (dict(skip="1"), TypeError, r"^skip must be a number: '1' is not a number$", None),
    (dict(skip=np.array([1, 2])), TypeError, r"^skip must be a number, not an array of shape \(2,\)$", None),
    (dict(radians="no"), TypeError, r"^radians must be True or False, not 'no'$", None),
    (dict(radians=1), TypeError, r"^radians must be True or False, not 1$", None),
    (dict(min_amplitude=[1.0]), TypeError, r"^min_amplitude must be a number, not an array", None),
    (dict(min_amplitude=None), TypeError, r"^min_amplitude must be a number: None is not a number$", None),
    (dict(gm=np.array([1.5, 2.0]), **{k: v for k, v in SHIP.items() if k != "gm"}), TypeError,
     r"^gm must be a number, not an array of shape \(2,\)$", None),
    (dict(speed="3", **SHIP), TypeError, r"^speed must be a number: '3' is not a number$", None),
    (dict(froude=-0.1, **SHIP), ValueError,
     r"^froude must be a finite number, 0 or greater.* \(got -0\.1\)$", ["--froude", "-0.1", *SHIP_OPTIONS]),
    (dict(froude=0.2), ValueError, r"^the ship needs lpp, .*gm as well \(given froude\)$", ["--froude", "0.2"]),
    (dict(froude=1e160, **dict(SHIP, lpp=1e300)), ValueError,
     r"^froude gives a speed Fn sqrt\(g Lpp\) beyond the largest number \(got 1e\+160\)$",
     ["--froude", "1e160", "--lpp", "1e300", *SHIP_OPTIONS[2:]]),
    (dict(speed=1, froude=0.1, **SHIP), TypeError,
     r"^give the speed as speed \[m/s\] or as froude \(a Froude number\), not both$",
     ["--speed", "1", "--froude", "0.1", *SHIP_OPTIONS]),
]


@pytest.mark.parametrize("keywords, error, message, options", BAD_ARGUMENTS,
                         ids=[" ".join(f"{k}={v!r}"[:24] for k, v in case[0].items()
                                       if k not in SHIP or SHIP[k] is not v)
                              for case in BAD_ARGUMENTS])
def test_arguments_the_program_refuses_are_refused_by_name(decay_program, tmp_path, keywords,
                                                           error, message, options):
    time, roll = record(15.0)
    with pytest.raises(error, match=message):
        rolldamp.decay(time, roll, **keywords)
    if options is not None:
        write_csv(tmp_path / "r.csv", time, roll)
        run = subprocess.run([decay_program, "r.csv", *options], cwd=tmp_path,
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 2, (run.stdout, run.stderr)

def spiked(time, roll):
    """The record with one sample at 170 deg, mid-record: a glitch, not a roll."""
    roll = roll.copy()
    roll[300] = 170.0
    return time, roll


@pytest.mark.parametrize("make, code, words", [
    # Damping that falls with the amplitude (beta < 0) while the roll still decays.
    (lambda: record(15.0, alpha=0.03, beta=-0.1), "negative-damping", "beta is negative"),
    (lambda: spiked(*record(15.0)), "glitch", "at 30 s (1 sample, 170 deg)"),
])
def test_doubtful_records_warn_as_the_program_does(decay_program, tmp_path, make, code, words):
    time, roll = make()
    write_csv(tmp_path / "r.csv", time, roll)
    expected = program_json(decay_program, ["r.csv"], SHIP_OPTIONS, tmp_path)
    got = rolldamp.decay(time, roll, **SHIP)
    assert got == expected
    assert any(w["code"] == code and words in w["message"] for w in got["warnings"]), got["warnings"]
