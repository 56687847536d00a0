"""rolldamp.fit: the library's fit of linear and quadratic roll damping, as a dict named as
rolldamp-fit's JSON."""

import json
import math
import subprocess

import numpy as np
import pytest

import rolldamp
from conftest import REFERENCE_HULL, without

# The reference hull of the method's worked figures, GM 1.5 m.
SHIP = dict(without(REFERENCE_HULL, "roll", "period"), gm=1.5)

# rolldamp-fit's JSON: the quantities of rolldamp/fit.h's kFitQuantities and the members
# its comment lists.
JSON_NAMES = {
    "natural_period", "imo_period_coefficient", "natural_frequency", "omegaHat", "breadth",
    "draft", "displacement_volume", "restoring", "roll_inertia", "critical_damping",
    "linear_damping", "quadratic_damping", "lift_damping", "fit_max_relative_residual",
    "alpha", "beta", "extinction_a", "extinction_b", "natural_period_estimated",
    "fit_range_deg", "amplitudes", "warnings", "axis", "inputs", "units"}


def test_the_result_has_the_names_of_rolldamp_fits_json_and_the_hand_figures():
    result = rolldamp.fit(**SHIP)
    assert set(result) == JSON_NAMES
    assert result["inputs"] == {"lpp": 100.0, "lpp-b": 6.0, "b-d": 3.0, "cb": 0.7, "cm": 0.95,
                                "og-d": -0.3, "bk-length": 0.25, "bk-breadth": 0.025,
                                "gm": 1.5, "natural-period": None, "rho": 1025.0,
                                "speed": 0.0}
    assert result["units"]["linear_damping"] == "N m s/rad"
    assert result["units"]["quadratic_damping"] == "N m s^2/rad^2"
    assert result["units"]["N"] == "1/deg" and result["units"]["lpp"] == "m"
    assert result["units"]["speed"] == "m/s" and result["units"]["lift_damping"] == "N m s/rad"
    # Every number of the result has its unit.
    numbers = {name for name, value in result.items() if isinstance(value, float)}
    assert numbers <= set(result["units"])
    # By hand: C = 0.373 + 0.023 * 3 - 0.043 * 100 / 100 = 0.399; B = 16.6667 m;
    # Tn = 2 C B / sqrt(GM) = 10.8594 s; V = 0.7 * 100 * B * B / 3 = 6481.48 m^3;
    # C44 = 1025 * 9.81 * V * 1.5 = 9.77594e7 N m/rad; I44 + A44 = C44 (Tn / 2 pi)^2
    # = 2.92019e8 kg m^2.
    assert result["natural_period_estimated"] is True
    assert result["imo_period_coefficient"] == pytest.approx(0.399, rel=1e-12)
    assert result["natural_period"] == pytest.approx(10.8594, rel=1e-5)
    assert result["displacement_volume"] == pytest.approx(6481.48, rel=1e-6)
    assert result["restoring"] == pytest.approx(9.77594e7, rel=1e-5)
    assert result["roll_inertia"] == pytest.approx(2.92019e8, rel=1e-5)
    assert result["fit_range_deg"] == [2.0, 30.0]
    assert [row["roll_deg"] for row in result["amplitudes"]] == [5, 10, 15, 20, 25, 30]
    assert set(result["amplitudes"][0]) == {"roll_deg", "B44HAT", "B44", "B44_fit", "zeta",
                                            "N"}
    assert all(set(warning) == {"code", "message"} for warning in result["warnings"])
    assert result["axis"].startswith("roll about the longitudinal axis")


def test_the_table_holds_the_methods_damping_at_the_natural_period():
    result = rolldamp.fit(**SHIP, natural_period=12.0, amplitudes=[4.0, 22.5], rho=1000.0)
    assert result["natural_period"] == 12.0 and result["natural_period_estimated"] is False
    assert math.isnan(result["imo_period_coefficient"])
    ship = {name: SHIP[name] for name in SHIP if name != "gm"}
    method = rolldamp.damping(**ship, roll=[4.0, 22.5], period=12.0, rho=1000.0)
    for index, row in enumerate(result["amplitudes"]):
        assert row["B44HAT"] == method.B44HAT[index]
        assert row["B44"] == method.B44[index]


def test_nan_bilge_keels_are_a_ship_without_them():
    without = rolldamp.fit(**dict(SHIP, bk_length=None, bk_breadth=None))
    nan = rolldamp.fit(**dict(SHIP, bk_length=np.nan, bk_breadth=np.nan))
    assert nan == without
    assert without["inputs"]["bk-length"] is None and without["inputs"]["bk-breadth"] is None
    assert without["linear_damping"] < rolldamp.fit(**SHIP)["linear_damping"]


@pytest.mark.parametrize("changes, message", [
    (dict(gm=0.0), "gm must be a finite number greater than 0 (got 0.0)"),
    (dict(cb=np.nan), "cb must be a finite number greater than 0 (got nan)"),
    (dict(natural_period=-3), "natural_period must be a finite number greater than 0 (got -3.0)"),
    (dict(rho=np.inf), "rho must be a finite number greater than 0 (got inf)"),
    (dict(fit_range=(30, 2)),
     "fit_range must be two finite amplitudes FROM:TO with 0 < FROM < TO [deg] "
     "(got (30.0, 2.0))"),
    (dict(fit_range=(2, 10, 30)),
     "fit_range must be two amplitudes (from, to) [deg], not (2.0, 10.0, 30.0)"),
    (dict(amplitudes=[5, 0]),
     "amplitudes must each be a finite number greater than 0 (got [5.0, 0.0])"),
    # The library's bounds of the table, as rolldamp-fit's --amplitudes has them.
    (dict(amplitudes=[]), "amplitudes must be at least one amplitude (got [])"),
    (dict(amplitudes=np.full(1001, 10.0)),
     "amplitudes must be at most 1000 amplitudes (got 1001 amplitudes)"),
    (dict(lpp=[100, 120]), "lpp must be a number: fit is for one ship"),
    (dict(speed=-2.0), "speed must be a finite number, 0 or greater: the speed terms are for "
     "a ship running ahead (got -2.0)"),
    (dict(froude=np.inf), "froude must be a finite number, 0 or greater: the speed terms are "
     "for a ship running ahead (got inf)"),
    (dict(bk_length=None),
     "bk_length and bk_breadth must be both given or both None (a ship without bilge keels)"),
])
def test_meaningless_input_is_refused_by_name(changes, message):
    with pytest.raises(ValueError) as raised:
        rolldamp.fit(**dict(SHIP, **changes))
    assert str(raised.value) == message


# Only the bilge keel arguments and natural_period take None (no bilge keels, the IMO
# estimate); elsewhere it is no number, nor are True and strings.
@pytest.mark.parametrize("changes, reason", [
    (dict(gm=None), "None is not a number"),
    (dict(rho=None), "None is not a number"),
    (dict(lpp=True), "True is not a number"),
    (dict(natural_period="12"), "'12' is not a number"),
    (dict(fit_range=(2, None)), "None at index (1,) is not a number"),
    (dict(amplitudes=[5, b"10"]), "b'10' at index (1,) is not a number"),
])
def test_a_value_that_is_not_a_number_is_a_type_error_naming_the_argument(changes, reason):
    name = next(iter(changes))
    with pytest.raises(TypeError) as raised:
        rolldamp.fit(**dict(SHIP, **changes))
    assert str(raised.value) == f"{name} must be a number or an array of numbers: {reason}"


def test_at_speed_the_lift_is_in_the_linear_damping():
    at_rest = rolldamp.fit(**SHIP)
    fast = rolldamp.fit(**SHIP, speed=5.0)
    assert at_rest["lift_damping"] == 0.0 and fast["inputs"]["speed"] == 5.0
    # The method's lift at the natural period, by rolldamp.damping, in SI.
    lift = rolldamp.damping(**{name: SHIP[name] for name in SHIP if name != "gm"}, roll=10,
                            period=fast["natural_period"], speed=5.0)
    assert fast["lift_damping"] == pytest.approx(lift.B44 * lift.BLHAT / lift.B44HAT,
                                                 rel=1e-12)
    assert fast["linear_damping"] > at_rest["linear_damping"] + 0.99 * fast["lift_damping"]
    # The same speed as a Froude number: U = Fn sqrt(g Lpp).
    froude = 5.0 / math.sqrt(rolldamp.GRAVITY * SHIP["lpp"])
    by_froude = rolldamp.fit(**SHIP, froude=froude)
    assert by_froude["inputs"]["speed"] == froude * math.sqrt(rolldamp.GRAVITY * SHIP["lpp"])
    assert by_froude["linear_damping"] == pytest.approx(fast["linear_damping"], rel=1e-14)
    with pytest.raises(TypeError, match="not both"):
        rolldamp.fit(**SHIP, speed=5.0, froude=froude)


def test_above_froude_0_5_the_fit_warns_of_a_displacement_ships_limit():
    codes = lambda result: [warning["code"] for warning in result["warnings"]]
    assert "froude" not in codes(rolldamp.fit(**SHIP, froude=0.5))
    fast = rolldamp.fit(**SHIP, froude=0.75)
    assert {"code": "froude", "message": "froude = 0.75 lies above the method's limit 0.5: the "
            "method is for displacement ships"} in fast["warnings"]


def json_numbers(value):
    """A result as rolldamp-fit's JSON reads back: a number that is not finite is null."""
    if isinstance(value, dict):
        return {name: json_numbers(item) for name, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [json_numbers(item) for item in value]
    if isinstance(value, float) and not math.isfinite(value):
        return None
    return value


@pytest.mark.parametrize("arguments, options", [
    (SHIP, []),
    (dict(SHIP, bk_length=None, bk_breadth=None, natural_period=11.5, rho=1000.0,
          fit_range=(4, 24), amplitudes=[3, 12.5]),
     ["--natural-period", "11.5", "--rho", "1000", "--fit-range", "4:24",
      "--amplitudes", "3,12.5"]),
])
def test_the_result_is_rolldamp_fits_json(fit_program, arguments, options):
    command = [fit_program, "--json", "-"]
    for name, value in arguments.items():
        if value is not None and name not in ("natural_period", "rho", "fit_range",
                                              "amplitudes"):
            command += [f"--{name.replace('_', '-')}", repr(value)]
    run = subprocess.run(command + options, capture_output=True, text=True, check=True)
    program = json.loads(run.stdout)
    result = json_numbers(rolldamp.fit(**arguments))
    # A rolldamp-fit without --speed computes at rest and does not list the speed.
    if "speed" not in program["inputs"]:
        assert result["inputs"].pop("speed") == 0.0
        del result["units"]["speed"]
    assert result == program
    # The same keys in the same order, nested ones included: a dict printed or dumped reads
    # as the tool's JSON.
    assert layout(result) == layout(program)


def layout(value):
    """The keys of a JSON value in their order, nested: what == on dicts does not see."""
    if isinstance(value, dict):
        return [(name, layout(item)) for name, item in value.items()]
    if isinstance(value, list):
        return [layout(item) for item in value]
    return None
