"""rolldamp.damping and rolldamp.dimensional: values, broadcasting, bilge keels, NaN, the
ranges of validity and the refusals."""

import math
import threading
import time
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import rolldamp
from conftest import REFERENCE_HULL, WORKED_EXAMPLE_SHIP

REFERENCE = REFERENCE_HULL
NO_KEELS = dict(REFERENCE, bk_length=None, bk_breadth=None)

# The method's published figures (six significant digits) for the reference hull and a few
# particulars changed from it: (changes, {coefficient: figure}).
PUBLISHED = [
    ({}, dict(BFHAT=4.32986e-05, BWHAT=0.00112889, BEHAT=0.000768142, BBKHAT=0.00426825,
              B44HAT=0.00620857)),
    (dict(b_d=2.5, cb=0.5, cm=0.9, og_d=-1.5),
     dict(BFHAT=1.21844e-04, BWHAT=0.0782921, BEHAT=0.0364075, BBKHAT=0.0204817,
          B44HAT=0.135303)),
    (dict(b_d=4.5, cb=0.85, cm=0.9, og_d=0.2),
     dict(BFHAT=3.24678e-05, BWHAT=0.00743250, BEHAT=-4.40594e-05, BBKHAT=0.00142626,
          B44HAT=0.00884716)),
    (dict(roll=20.0), dict(BEHAT=0.00153628)),
    (dict(cb=0.85), dict(BEHAT=-0.000354375)),
    (dict(bk_length=0.4, bk_breadth=0.05), dict(BBKHAT=0.0157694, B44HAT=0.0177097)),
]


def six_digits(value):
    return f"{value:.5e}"


@pytest.mark.parametrize("changes, figures", PUBLISHED)
def test_a_number_in_gives_the_published_figures_as_numbers_out(changes, figures):
    result = rolldamp.damping(**dict(REFERENCE, **changes))
    for name, figure in figures.items():
        value = getattr(result, name)
        assert type(value) is np.float64, name
        assert six_digits(value) == six_digits(figure), name


def test_one_call_on_arrays_gives_each_case_its_published_figures():
    # The cases of PUBLISHED as arrays, in reverse order so that no case is where the first
    # one would be.
    cases = [dict(REFERENCE, **changes) for changes, _ in reversed(PUBLISHED)]
    arrays = {name: np.array([case[name] for case in cases]) for name in REFERENCE}
    result = rolldamp.damping(**arrays)
    for index, (_, figures) in enumerate(reversed(PUBLISHED)):
        for name, figure in figures.items():
            assert six_digits(getattr(result, name)[index]) == six_digits(figure), (index, name)


def test_without_bilge_keels_the_total_is_the_sum_of_three():
    # Published: the reference hull without bilge keels, B44HAT 0.00194033.
    result = rolldamp.damping(**NO_KEELS)
    assert six_digits(result.B44HAT) == six_digits(0.00194033)
    assert result.BBKHAT == 0.0 and math.copysign(1.0, result.BBKHAT) == 1.0
    assert result.B44HAT == (result.BFHAT + result.BWHAT) + result.BEHAT


def test_the_worked_example_gives_the_digits_of_the_programs_output_file():
    # The README's worked example: output.csv of the rolldamp console program, as printed
    # (sixteen significant digits).
    result = rolldamp.damping(**WORKED_EXAMPLE_SHIP)
    printed = dict(BFHAT="2.814150549460216E-05", BWHAT="9.454338569062864E-04",
                   BEHAT="1.237635254839432E-03", BBKHAT="5.135433325629104E-03",
                   B44HAT="7.346643942869425E-03")
    for name, text in printed.items():
        assert f"{getattr(result, name):.15E}" == text, name


@pytest.mark.parametrize("shapes, expected", [
    (dict(), ()),
    (dict(period=(5,)), (5,)),
    (dict(period=(1,)), (1,)),
    (dict(period=(0,)), (0,)),
    (dict(period=(4,), roll=(3, 1)), (3, 4)),
    (dict(period=(2, 3), cb=(3,), bk_length=(2, 1), bk_breadth=(1, 3)), (2, 3)),
    (dict(speed=(4, 1), roll=(3,)), (4, 3)),
    (dict(froude=(2,)), (2,)),
    (dict(lpp=(2, 1, 1), cm=(1, 3, 1), og_d=(1, 1, 4)), (2, 3, 4)),
])
def test_results_have_the_broadcast_shape(shapes, expected):
    arguments = dict(REFERENCE)
    for name, shape in shapes.items():
        arguments[name] = np.full(shape, REFERENCE.get(name, 0.1))
    result = rolldamp.damping(**arguments)
    for name in ("BFHAT", "BWHAT", "BEHAT", "BBKHAT", "BLHAT", "B44HAT", "B44", "breadth",
                 "draft", "omega", "omegaHat"):
        assert np.shape(getattr(result, name)) == expected, name
    for name, flags in result.out_of_range.items():
        assert np.shape(flags) == expected and np.asarray(flags).dtype == bool, name


def test_each_broadcast_case_equals_the_same_case_computed_alone():
    # Strided inputs, a transposed view and lists: every element must pair the right values.
    period = np.linspace(6.0, 16.0, 6)[::2]                  # a strided view, 3 values
    roll = np.array([[5.0, 12.0], [20.0, 30.0]]).T[:, :1]    # a transposed view, (2, 1)
    cb = [0.55, 0.7, 0.82]
    result = rolldamp.damping(100, 6, 3, cb, 0.95, -0.3, roll, period, 0.25, 0.025)
    assert result.B44HAT.shape == (2, 3)
    for i in range(2):
        for j in range(3):
            alone = rolldamp.damping(100, 6, 3, cb[j], 0.95, -0.3, roll[i, 0], period[j],
                                     0.25, 0.025)
            for name in ("BFHAT", "BWHAT", "BEHAT", "BBKHAT", "B44HAT", "omegaHat"):
                assert getattr(result, name)[i, j] == getattr(alone, name), (i, j, name)


def test_arguments_that_cannot_be_broadcast_are_named_with_their_shapes():
    with pytest.raises(ValueError) as raised:
        rolldamp.damping(**dict(REFERENCE, roll=[5, 10], period=[6, 8, 10]))
    assert str(raised.value) == (
        "the arguments cannot be broadcast to one shape: lpp (), lpp_b (), b_d (), cb (), "
        "cm (), og_d (), roll (2,), period (3,), bk_length (), bk_breadth (), rho (), "
        "speed ()")


def test_a_negative_roll_amplitude_damps_as_its_size():
    # A roll to port damps as one to starboard: the console program stores the size of the
    # answer, and every other front end takes the same rule.
    to_port = rolldamp.damping(**dict(REFERENCE, roll=[-10.0, -0.5]))
    to_starboard = rolldamp.damping(**dict(REFERENCE, roll=[10.0, 0.5]))
    for name in ("BFHAT", "BWHAT", "BEHAT", "BBKHAT", "B44HAT", "B44"):
        assert getattr(to_port, name).tobytes() == getattr(to_starboard, name).tobytes(), name


@pytest.mark.parametrize("missing", [np.nan, None])
def test_nan_or_none_in_both_bilge_keel_ratios_means_no_bilge_keels_for_that_case(missing):
    result = rolldamp.damping(**dict(REFERENCE, bk_length=[0.25, missing],
                                     bk_breadth=[0.025, missing]))
    with_keels = rolldamp.damping(**REFERENCE)
    without = rolldamp.damping(**NO_KEELS)
    assert result.B44HAT[0] == with_keels.B44HAT
    assert result.B44HAT[1] == without.B44HAT and result.BBKHAT[1] == 0.0
    # Without bilge keels their ratios are not checked against their ranges either.
    flagged = rolldamp.damping(**dict(REFERENCE, bk_length=[0.9, missing],
                                      bk_breadth=[0.2, missing])).out_of_range
    assert list(flagged["bk_length"]) == [True, False]
    assert list(flagged["bk_breadth"]) == [True, False]


# The refusals: (changes to the reference hull, exception, its whole message). The reasons
# are the damping library's own (findNonPhysical), named as the Python arguments are.
REFUSALS = [
    (dict(lpp=0), ValueError, "lpp must be a finite number greater than 0 (got 0.0)"),
    (dict(lpp_b=[6, -1]), ValueError,
     "lpp_b must be a finite number greater than 0 (got -1.0 at index (1,))"),
    (dict(b_d=np.inf), ValueError, "b_d must be a finite number greater than 0 (got inf)"),
    (dict(cb=[[0.7, 0.7], [0.7, np.nan]]), ValueError,
     "cb must be a finite number greater than 0 (got nan at index (1, 1))"),
    (dict(cm=-0.95), ValueError, "cm must be a finite number greater than 0 (got -0.95)"),
    (dict(og_d=np.nan), ValueError, "og_d must be a finite number (got nan)"),
    (dict(og_d=-np.inf), ValueError, "og_d must be a finite number (got -inf)"),
    (dict(roll=[10, 0]), ValueError,
     "roll must be a finite number other than 0: the friction term is undefined at zero "
     "amplitude (got 0.0 at index (1,))"),
    (dict(period=0), ValueError, "period must be a finite number greater than 0 (got 0.0)"),
    (dict(bk_length=0), ValueError,
     "bk_length must be a finite number greater than 0 (got 0.0)"),
    (dict(bk_breadth=[0.02, np.nan]), ValueError,
     "bk_breadth must be a finite number greater than 0 (got nan at index (1,); NaN in both "
     "bk_length and bk_breadth means no bilge keels)"),
    (dict(bk_breadth=None), ValueError,
     "bk_length and bk_breadth must be both given or both None (a ship without bilge keels)"),
    (dict(rho=0), ValueError, "rho must be a finite number greater than 0 (got 0.0)"),
    (dict(rho=[1025, np.nan]), ValueError,
     "rho must be a finite number greater than 0 (got nan at index (1,))"),
    (dict(speed=[5, -1]), ValueError,
     "speed must be a finite number, 0 or greater: the speed terms are for a ship running "
     "ahead (got -1.0 at index (1,))"),
    (dict(speed=np.nan), ValueError,
     "speed must be a finite number, 0 or greater: the speed terms are for a ship running "
     "ahead (got nan)"),
    (dict(froude=[[0.1], [-0.2]]), ValueError,
     "froude must be a finite number, 0 or greater: the speed terms are for a ship running "
     "ahead (got -0.2 at index (1, 0))"),
    # Finite, but Fn sqrt(g Lpp) is not: the speed the library would compute at.
    (dict(lpp=1e300, froude=1e160), ValueError,
     "froude gives a speed Fn sqrt(g Lpp) beyond the largest number (got 1e+160)"),
    (dict(speed=1, froude=0.1), TypeError,
     "give the speed as speed [m/s] or as froude (a Froude number), not both"),
    # numpy would read the masked value itself and compute the case.
    (dict(period=np.ma.masked_array([10, 12], mask=[False, True])), ValueError,
     "period has masked values: pass only the cases to compute (masks are not read)"),
]


@pytest.mark.parametrize("changes, error, message", REFUSALS)
def test_a_value_without_physical_meaning_is_refused_by_name(changes, error, message):
    with pytest.raises(error) as raised:
        rolldamp.damping(**dict(REFERENCE, **changes))
    assert str(raised.value) == message


@pytest.mark.parametrize("lpp", [np.int32(100), np.float32(100), Fraction(100), Decimal(100),
                                 [100.0, Decimal(100)]])
def test_numbers_of_any_type_are_taken(lpp):
    result = rolldamp.damping(**dict(REFERENCE, lpp=lpp))
    assert np.all(result.B44HAT == rolldamp.damping(**REFERENCE).B44HAT)


# Most of them numpy would cast with a mere warning or silently: the imaginary part, the time
# unit (10 ms would read as 10 s) or the date would be lost; True would be a ship of 1 m,
# '150' one of 150 m, None a NaN refused as "(got nan)".
@pytest.mark.parametrize("changes, reason", [
    (dict(cb="abc"), "'abc' is not a number"),
    (dict(period=[10, 1 + 2j]), "(1+2j) at index (1,) is not a number"),
    (dict(period=np.array([10, 1 + 2j])), "complex128 is not a type of real numbers"),
    (dict(period=np.array([10], dtype="timedelta64[ms]")),
     "timedelta64[ms] is not a type of real numbers"),
    (dict(roll=np.datetime64("2020-01-01")), "datetime64[D] is not a type of real numbers"),
    (dict(lpp=True), "True is not a number"),
    (dict(lpp=np.True_), "True is not a number"),
    (dict(lpp="150"), "'150' is not a number"),
    (dict(lpp=b"150"), "b'150' is not a number"),
    (dict(rho=None), "None is not a number"),
    (dict(period=[10, None]), "None at index (1,) is not a number"),
    (dict(og_d=[[-0.3, 0.1], [0.2, False]]), "False at index (1, 1) is not a number"),
    (dict(cb=np.array([0.7, 0.8]) > 0.75), "an array of booleans is not one of numbers"),
    (dict(roll=np.array(["10", "20"])), "an array of strings is not one of numbers"),
    (dict(bk_length=[0.25, "0.3"]), "'0.3' at index (1,) is not a number"),
])
def test_a_value_that_is_not_a_number_is_a_type_error_naming_the_argument(changes, reason):
    name = next(iter(changes))
    with pytest.raises(TypeError) as raised:
        rolldamp.damping(**dict(REFERENCE, **changes))
    assert str(raised.value) == f"{name} must be a number or an array of numbers: {reason}"


def test_the_first_refused_case_is_named_when_several_are_bad():
    # Cases in C order; within a case, the particulars in the order of the arguments.
    with pytest.raises(ValueError, match=r"^cb .* at index \(0, 2\)\)$"):
        rolldamp.damping(**dict(REFERENCE, cb=[[0.7, 0.7, -1], [-1, 0.7, 0.7]],
                                period=[[10], [-1]]))


# Out of the method's ranges, computed and flagged: (changes, the ranges flagged). The bounds
# are those of the README's table of ranges, both inclusive.
OUT_OF_RANGE = [
    ({}, set()),
    (dict(b_d=2.5, cb=0.85, cm=0.9, og_d=0.2, bk_length=0.4, bk_breadth=0.01), set()),
    (dict(b_d=[2.49]), {"b_d"}),
    (dict(b_d=4.51), {"b_d"}),
    (dict(cb=0.49, cm=0.991), {"cb", "cm"}),
    (dict(og_d=-1.6), {"og_d"}),
    (dict(og_d=0.21), {"og_d"}),
    # omegaHat = 2 pi / 4 s * sqrt(16.67 m / 2 / 9.81 m/s^2) = 1.45
    (dict(period=4.0), {"omegaHat"}),
    (dict(bk_length=0.04, bk_breadth=0.07), {"bk_length", "bk_breadth"}),
    (dict(bk_length=None, bk_breadth=None, b_d=5.0), {"b_d"}),
    # A displacement ship's speed: sqrt(g Lpp) = 31.3209 m/s, so 15.67 m/s is Fn 0.50030.
    (dict(speed=15.67), {"froude"}),
    (dict(froude=0.6), {"froude"}),
    (dict(froude=1e200), {"froude"}),
]


@pytest.mark.parametrize("changes, flagged", OUT_OF_RANGE)
def test_values_outside_the_ranges_are_computed_and_flagged(changes, flagged):
    result = rolldamp.damping(**dict(REFERENCE, **changes))
    assert np.all(np.isfinite(result.B44HAT))
    assert {name for name, flags in result.out_of_range.items() if np.all(flags)} == flagged
    assert {name for name, flags in result.out_of_range.items() if np.any(flags)} == flagged


def test_warnings_name_the_ranges_and_negative_components_as_rolldamp_sweep_does():
    result = rolldamp.damping(**dict(REFERENCE, b_d=[3.0, 2.0], cb=[0.7, 0.9], period=[10, 4]))
    assert list(result.warnings()) == ["", "b-d;cb;omegaHat;BEHAT<0"]
    assert rolldamp.damping(**dict(REFERENCE, cm=0.8)).warnings() == "cm"
    # Inside the ranges: the published BEHAT of the reference hull with Cb 0.85 is
    # -0.000354375 (PUBLISHED above).
    assert rolldamp.damping(**dict(REFERENCE, cb=0.85)).warnings() == "BEHAT<0"
    # A physical but absurd amplitude: the friction overflows. rolldamp-sweep --roll 1e-300
    # on the same ship writes this warnings field.
    tiny_roll = rolldamp.damping(**dict(REFERENCE, roll=[10, 1e-300]))
    assert list(tiny_roll.warnings()) == ["", "BFHAT=inf;B44HAT=inf;B44=inf"]
    # At speed: 15.66 m/s is Fn 0.49999, 15.67 m/s Fn 0.50030 (sqrt(g Lpp) = 31.3209 m/s).
    assert list(rolldamp.damping(**REFERENCE, speed=[0, 15.66, 15.67]).warnings()) == [
        "", "", "froude"]
    # A hull of 1e-10 m at 1e307 m/s: the lift (about 1.5e3 U) and the friction overflow
    # (tests/forward_speed_test.cpp works it); the lift is named last, as the sweep writes it.
    absurd = rolldamp.damping(**dict(REFERENCE, lpp=1e-10, lpp_b=1.0), speed=1e307)
    assert absurd.warnings() == "froude;BFHAT=inf;B44HAT=inf;B44=inf;BLHAT=inf"


def test_validity_ranges_are_the_methods():
    # The README's table of ranges, and the limit of a displacement ship's Froude number.
    assert rolldamp.VALIDITY_RANGES == {
        "b_d": (2.5, 4.5), "cb": (0.5, 0.85), "cm": (0.9, 0.99), "og_d": (-1.5, 0.2),
        "omegaHat": (-math.inf, 1.0), "bk_length": (0.05, 0.4), "bk_breadth": (0.01, 0.06),
        "froude": (-math.inf, 0.5)}


def test_dimensional_damping_is_b44_in_newton_metre_seconds():
    # By hand for the README's worked example: B = 150 / 6.5 = 23.0769 m, d = B / 3.2 =
    # 7.21154 m, V = 0.65 * 150 * B * d = 16226.0 m^3, with the method's g = 9.81000015 m/s^2:
    # B44 = 7.34664394e-3 * 1025 * 16225.7 * 532.544 * sqrt(2 g / B) = 5.99984e7 N m s/rad.
    B44 = rolldamp.dimensional(150, 6.5, 3.2, 0.65, 0.98, -0.2, 10, 12, 0.25, 0.02)
    assert f"{B44:.5e}" == "5.99984e+07"
    fresh = rolldamp.dimensional(150, 6.5, 3.2, 0.65, 0.98, -0.2, 10, 12, 0.25, 0.02,
                                 rho=[1000.0, 2050.0])
    assert fresh[0] == pytest.approx(B44 * 1000 / 1025, rel=1e-15)
    assert fresh[1] == pytest.approx(B44 * 2, rel=1e-15)


def test_the_loop_lets_other_threads_run():
    # With the GIL held through the C++ loop the main thread would stall for the whole call;
    # released, it keeps taking turns on the other core or between time slices.
    cases = 2_000_000
    period = np.linspace(6.0, 20.0, cases)
    gaps = []

    def call():
        rolldamp.damping(**dict(REFERENCE, period=period))

    worker = threading.Thread(target=call)
    started = last = time.perf_counter()
    worker.start()
    while True:
        alive = worker.is_alive()
        now = time.perf_counter()
        gaps.append(now - last)
        last = now
        if not alive:
            break
        time.sleep(0.001)
    duration = time.perf_counter() - started
    assert duration > 0.05, "the call was too short to tell"
    assert max(gaps) < 0.5 * duration, (max(gaps), duration)


def test_the_docstring_examples_run():
    import doctest
    failures, tried = doctest.testmod(rolldamp)
    assert failures == 0 and tried > 0


def test_at_speed_the_components_are_the_hand_worked_figures():
    # docs/forward-speed.md works the README's example ship at 6 m/s by hand through every
    # term (six significant digits); at rest the lift is +0.
    worked = dict(lpp=150, lpp_b=6.5, b_d=3.2, cb=0.65, cm=0.98, og_d=-0.2, roll=10,
                  period=12, bk_length=0.25, bk_breadth=0.02)
    result = rolldamp.damping(**worked, speed=[0.0, 6.0])
    assert result.BLHAT[0] == 0.0 and math.copysign(1.0, result.BLHAT[0]) == 1.0
    figures = dict(BFHAT=3.69559e-5, BWHAT=4.21305e-3, BEHAT=2.66297e-4, BBKHAT=5.13543e-3,
                   BLHAT=2.65169e-3, B44HAT=1.23034e-2)
    for name, figure in figures.items():
        assert six_digits(getattr(result, name)[1]) == six_digits(figure), name


def test_a_froude_number_gives_the_doubles_of_its_speed():
    # U = Fn sqrt(g Lpp) with the method's g, each case at its own length.
    lpp = np.array([[50.0], [100.0], [0.1 + 0.2]])
    froude = np.array([0.0, 0.15, 0.3, 1.7])
    by_froude = rolldamp.damping(**dict(REFERENCE, lpp=lpp, froude=froude))
    speed = froude * np.sqrt(rolldamp.GRAVITY * lpp)
    by_speed = rolldamp.damping(**dict(REFERENCE, lpp=lpp, speed=speed))
    for name in ("BFHAT", "BWHAT", "BEHAT", "BLHAT", "B44HAT", "B44"):
        assert getattr(by_froude, name).tobytes() == getattr(by_speed, name).tobytes(), name
    assert list(by_froude.warnings().flat) == list(by_speed.warnings().flat)
