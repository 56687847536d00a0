"""rolldamp.response: the library's doubles to the bit (library_reference, which calls the
library as the program does); the harmonic balance, the spectra and the stochastic
linearisation against figures computed here from the published formulas (numpy's roots,
scipy's quad); the simulation against scipy's solve_ivp on the library's own wave slope and
on one synthesised here; and every refusal and warning."""

import inspect
import math
import subprocess

import numpy as np
import pytest
from scipy.integrate import quad, solve_ivp

import rolldamp
from rolldamp import _core

from conftest import WORKED_EXAMPLE_SHIP, without

SHIP = dict(without(WORKED_EXAMPLE_SHIP, "roll", "period"), gm=1.5)  # Tn 14.4 s, the IMO estimate
# Measured-looking coefficients of the same ship: a damping mostly quadratic.
COEFFICIENTS = dict(linear_damping=5e6, quadratic_damping=8e8)
G = rolldamp.GRAVITY
TWO_PI = _core.TWO_PI

# The tools' name of every keyword, from the library's tables.
TOOLS_NAMES = {keyword: name for name, keyword, *_ in _core.INPUTS + _core.RESPONSE_INPUTS}


def omega_of(period):
    return TWO_PI / period


# ---------------------------------------------------------------------------------------
# Bit for bit.

def reference(library_reference, line):
    run = subprocess.run([library_reference], input=line + "\n", capture_output=True,
                         text=True, check=True)
    return run.stdout.splitlines()


def reference_line(kind, arguments):
    words = [kind]
    for keyword, value in arguments.items():
        if keyword == "simulate":
            words.append("simulate=1")
        elif keyword == "froude":
            words.append(f"speed={value * math.sqrt(G * arguments['lpp'])!r}")
        elif keyword == "wave_period":
            words.append("wave-period=" + ",".join(repr(float(v)) for v in value))
        else:
            words.append(f"{TOOLS_NAMES[keyword]}={value if isinstance(value, str) else repr(value)}")
    return " ".join(words)


REGULAR_CASES = [
    # The method's damping over periods around Tn, the shortest outside the method's omegaHat.
    dict(SHIP, wave_period=[5.0, 8.0, 12.0, 14.0, 14.4, 15.0, 20.0], wave_height=2.0),
    dict(SHIP, wave_period=[6.0, 14.0, 25.0], steepness=0.02, height=12.5),
    dict(SHIP, wave_period=[10.0, 14.39923124180696, 18.0], wave_height=3.0, froude=0.15,
         natural_period=13.0, rho=1000.0),
    dict(SHIP, **COEFFICIENTS, wave_period=[9.0, 14.0, 14.4, 30.0], wave_height=4.0,
         wave_slope_coefficient=0.6, height=-3.0),
    dict(without(SHIP, "bk_length", "bk_breadth"), linear_damping=0.0, quadratic_damping=2e9,
         wave_period=[11.0, 14.4, 16.0], steepness=0.1),
]

SEA_STATE_CASES = [
    dict(SHIP, hs=4.0, tz=9.0),
    dict(SHIP, hs=4.0, tz=9.0, roll_limit=20.0, height=10.0, duration=3600.0),
    dict(SHIP, hs=6.0, tp=14.0, spectrum="jonswap", gamma=3.3, froude=0.1),
    dict(SHIP, **COEFFICIENTS, hs=2.5, tp=10.0, spectrum="jonswap", gamma=7.0,
         max_frequency=1.5, wave_slope_coefficient=1.1),
    dict(SHIP, linear_damping=2e7, quadratic_damping=0.0, hs=3.0, tz=12.0, duration=20.0),
    dict(SHIP, **COEFFICIENTS, hs=3.0, tz=10.0, simulate=True, seed=7, realisations=3,
         duration=600.0),
    dict(SHIP, hs=3.0, tz=10.0, simulate=True, seed=2**64 - 1, realisations=1, duration=300.0),
]


def codes(warnings):
    return ";".join(w["code"] for w in warnings) or "-"


@pytest.mark.parametrize("arguments", REGULAR_CASES)
def test_regular_waves_give_the_librarys_doubles(library_reference, arguments):
    expected = reference(library_reference, reference_line("regular", arguments))
    rows = rolldamp.response(**arguments)["regular_waves"]
    numbers = [name for name in rows if name != "warnings"]
    assert len(expected) == len(arguments["wave_period"])
    for index, line in enumerate(expected):
        *values, warnings = line.split()
        assert [rows[name][index].hex() for name in numbers] == \
            [float.fromhex(v).hex() for v in values], (index, line)
        assert codes(rows["warnings"][index]) == warnings, index


@pytest.mark.parametrize("arguments", SEA_STATE_CASES)
def test_a_sea_state_gives_the_librarys_doubles(library_reference, arguments):
    [line] = reference(library_reference, reference_line("sea-state", arguments))
    expected = dict(word.split("=", 1) for word in line.split())
    result = rolldamp.response(**arguments)
    for name, value in expected.items():
        if name == "iterations":
            assert result[name] == int(value)
        elif name == "warnings":
            assert codes(result[name]) == value
        elif name in result:
            assert result[name].hex() == float.fromhex(value).hex(), name
        else:  # only when asked, and then never missing
            assert name in ("exceedance_probability", "lateral_acceleration_std",
                            "simulated_roll_std_deg", "simulated_roll_std_spread_deg"), name


def program_arguments(arguments):
    """rolldamp-response's command line for the keywords of rolldamp.response."""
    line = []
    for keyword, value in arguments.items():
        option = "--" + TOOLS_NAMES.get(keyword, keyword.replace("_", "-"))  # --simulate
        if value is True:
            line.append(option)
        elif isinstance(value, (list, tuple)):
            line += [option, ",".join(repr(float(v)) for v in value)]
        else:
            line += [option, str(value)]
    return line


def same_number(program_value, python_value):
    if program_value is None:  # the JSON's null for a number that is not finite
        return math.isnan(python_value)
    return float(program_value).hex() == float(python_value).hex()


# The program's JSON (shortest round-trip doubles, so read back exactly) against the package's
# dict: the two front ends give the same doubles, whatever the library gives.
@pytest.mark.parametrize("arguments", REGULAR_CASES + SEA_STATE_CASES)
def test_the_program_and_the_package_give_the_same_doubles(response_program, arguments):
    import json
    run = subprocess.run([response_program, *program_arguments(arguments), "--json", "-"],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    program = json.loads(run.stdout)
    package = rolldamp.response(**arguments)
    if "regular_waves" in program:
        rows = package["regular_waves"]
        for index, row in enumerate(program["regular_waves"]):
            for name, value in row.items():
                if name == "warnings":
                    assert [w["code"] for w in value] == [w["code"] for w in rows[name][index]]
                else:
                    assert same_number(value, rows[name][index]), (index, name)
        return
    assert list(program) == list(package)
    for name, value in program.items():
        if name == "warnings":
            assert [w["code"] for w in value] == [w["code"] for w in package[name]]
        elif isinstance(value, (str, dict)) or name == "iterations":
            assert value == package[name], name
        else:
            assert same_number(value, package[name]), name


# A scatter table as rolldamp-response --scatter reads it from a file and as the package takes
# it in arrays: the same keys and doubles, each state's and the weighted probability.
SCATTER = dict(hs=[1.5, 2.5, 4.5, 6.5], tz=[6.5, 7.5, 9.5, 11.5], occurrences=[120, 310, 0, 12])


@pytest.mark.parametrize("settings", [dict(roll_limit=15.0), dict(spectrum="jonswap", height=10.0)])
def test_a_scatter_table_gives_the_programs_doubles(response_program, tmp_path, settings):
    import json
    rows = zip(SCATTER["hs"], SCATTER["tz"], SCATTER["occurrences"])
    (tmp_path / "scatter.csv").write_text(
        "hs,tz,occurrences\n" + "".join(f"{h!r},{t!r},{n}\n" for h, t, n in rows))
    run = subprocess.run([response_program, *program_arguments(dict(SHIP, **settings)),
                          "--scatter", "scatter.csv", "--json", "-"],
                         capture_output=True, text=True, cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    program = json.loads(run.stdout)
    package = rolldamp.response(**SHIP, **SCATTER, **settings)

    def same(expected, got, where):
        if isinstance(expected, dict):
            assert list(expected) == list(got), where
            for name, value in expected.items():
                same(value, got[name], f"{where}.{name}")
        elif isinstance(expected, list):
            assert len(expected) == len(got), where
            for index, value in enumerate(expected):
                same(value, got[index], f"{where}[{index}]")
        elif isinstance(expected, (str, int)) and not isinstance(expected, bool) and \
                not isinstance(got, float):
            assert expected == got, where
        else:
            assert same_number(expected, got), where

    same(program, package, "scatter")
    assert ("exceedance_probability" in package) == ("roll_limit" in settings)


@pytest.mark.parametrize("arguments, error, message", [
    (dict(SCATTER, occurrences=[1, -1, 0, 0]), ValueError,
     "occurrences must be a finite number, 0 or greater (got -1.0 at index (1,))"),
    (dict(SCATTER, tz=[6.5, 7.5, 0.0, 11.5]), ValueError,
     "tz must be a finite number greater than 0 (got 0.0 at index (2,))"),
    (dict(SCATTER, occurrences=0), ValueError,
     "occurrences must add up to a finite number greater than 0"),
    (dict(hs=[], tz=[], occurrences=[]), ValueError,
     "occurrences must be given for at least one sea state"),
    (dict(SCATTER, occurrences=[1, 2]), ValueError,
     "the arguments cannot be broadcast to one shape: hs (4,), tz (4,), occurrences (2,)"),
    (dict(without(SCATTER, "tz"), tp=[8.0] * 4), TypeError,
     "a scatter table's sea states are in hs and tz, not tp"),
    (dict(SCATTER, wave_height=2.0), TypeError, "is for a sea state, not regular waves"),
])
def test_a_scatter_table_is_refused_by_name(arguments, error, message):
    with pytest.raises(error) as raised:
        rolldamp.response(**SHIP, **arguments)
    assert message in str(raised.value)


def test_the_keys_and_keywords_are_the_librarys():
    keywords = set(inspect.signature(rolldamp.response).parameters)
    assert {keyword for _, keyword, *_ in _core.RESPONSE_INPUTS} - keywords == set()
    plain = rolldamp.response(**SHIP, hs=4.0, tz=9.0)
    everything = rolldamp.response(**SHIP, hs=4.0, tz=9.0, roll_limit=10.0, height=5.0,
                                   simulate=True, duration=300.0, realisations=2)
    optional = ["exceedance_probability", "lateral_acceleration_std", "simulated_roll_std_deg",
                "simulated_roll_std_spread_deg"]
    assert list(everything) == list(plain) + optional
    assert plain["spectrum"] == "two-parameter" and isinstance(plain["iterations"], int)
    # Every number has its unit, as in rolldamp-response's JSON; a name, a count and the
    # lists have none.
    assert set(everything["units"]) == {name for name in everything
                                        if name not in ("spectrum", "iterations", "units", "warnings")}


# ---------------------------------------------------------------------------------------
# Regular waves against the balance solved here.

def balance_amplitude(restoring, inertia, B1, B2, r, period, wave_height):
    """The largest real positive root of the harmonic balance squared, a quartic in the
    amplitude a: a^2 ((C - I w^2)^2 + w^2 (B1 + 8/(3 pi) w a B2)^2) = (r alpha0 C)^2."""
    w = omega_of(period)
    alpha0 = (w * w / G) * wave_height / 2
    c = 8 / (3 * math.pi) * w * B2
    detuning = restoring - inertia * w * w
    quartic = [w * w * c * c, 2 * w * w * B1 * c, detuning**2 + (w * B1) ** 2, 0.0,
               -((r * alpha0 * restoring) ** 2)]
    roots = np.roots(quartic)
    real = roots[(abs(roots.imag) < 1e-9 * abs(roots)) & (roots.real > 0)].real
    return max(real)


def test_regular_waves_with_two_coefficients_solve_the_balance():
    periods = np.array([6.0, 10.0, 13.0, 14.4, 16.0, 24.0])
    result = rolldamp.response(**SHIP, **COEFFICIENTS, wave_period=periods, wave_height=3.0,
                               height=8.0)
    rows = result["regular_waves"]
    # The ship's numbers are rolldamp.fit's.
    fit = rolldamp.fit(**SHIP)
    for name in ("natural_period", "restoring", "roll_inertia"):
        assert result[name] == fit[name], name
    assert result["wave_slope_coefficient"] == 0.73 - 0.6 * SHIP["og_d"]
    C, I, r = result["restoring"], result["roll_inertia"], result["wave_slope_coefficient"]
    for index, period in enumerate(periods):
        expected = balance_amplitude(C, I, COEFFICIENTS["linear_damping"],
                                     COEFFICIENTS["quadratic_damping"], r, period, 3.0)
        amplitude = math.radians(rows["roll_amplitude_deg"][index])
        assert amplitude == pytest.approx(expected, rel=1e-9), period
        w = omega_of(period)
        Be = COEFFICIENTS["linear_damping"] + 8 / (3 * math.pi) * w * amplitude * \
            COEFFICIENTS["quadratic_damping"]
        assert rows["equivalent_damping"][index] == pytest.approx(Be, rel=1e-12)
        assert rows["damping_ratio"][index] == pytest.approx(Be / (2 * I * TWO_PI / result["natural_period"]), rel=1e-12)
        alpha0 = (w * w / G) * 3.0 / 2
        assert rows["wave_slope_deg"][index] == pytest.approx(math.degrees(alpha0), rel=1e-14)
        assert rows["magnification"][index] == pytest.approx(amplitude / (r * alpha0), rel=1e-9)
        assert rows["steepness"][index] == pytest.approx(3.0 * w * w / (TWO_PI * G), rel=1e-14)
        assert rows["lateral_acceleration"][index] == pytest.approx((G + 8.0 * w * w) * amplitude,
                                                                    rel=1e-12)


def test_regular_waves_with_the_methods_damping_balance_its_B44_at_the_amplitude():
    periods = np.array([8.0, 12.0, 14.0, 14.4, 15.0, 20.0])
    result = rolldamp.response(**SHIP, wave_period=periods, steepness=0.01, speed=3.0)
    rows = result["regular_waves"]
    C, I, r = result["restoring"], result["roll_inertia"], result["wave_slope_coefficient"]
    ship = without(SHIP, "gm")
    for index, period in enumerate(periods):
        amplitude_deg = rows["roll_amplitude_deg"][index]
        B44 = rolldamp.dimensional(**ship, roll=amplitude_deg, period=period, speed=3.0)
        w = omega_of(period)
        wave_height = 0.01 * TWO_PI * G / (w * w)
        assert rows["wave_height"][index] == pytest.approx(wave_height, rel=1e-14)
        alpha0 = (w * w / G) * wave_height / 2
        balanced = r * alpha0 * C / math.hypot(C - I * w * w, B44 * w)
        assert math.radians(amplitude_deg) == pytest.approx(balanced, rel=1e-9), period
        assert rows["equivalent_damping"][index] == pytest.approx(B44, rel=1e-9)


def test_regular_waves_broadcast_as_numpy_does():
    periods = np.array([[8.0], [12.0], [14.4]])
    heights = np.array([1.0, 3.0])
    table = rolldamp.response(**SHIP, wave_period=periods, wave_height=heights)["regular_waves"]
    assert table["roll_amplitude_deg"].shape == table["warnings"].shape == (3, 2)
    for (i, j), amplitude in np.ndenumerate(table["roll_amplitude_deg"]):
        one = rolldamp.response(**SHIP, wave_period=float(periods[i, 0]),
                                wave_height=float(heights[j]))["regular_waves"]
        assert isinstance(one["roll_amplitude_deg"], float)
        assert one["roll_amplitude_deg"].hex() == amplitude.hex()
        assert one["warnings"] == table["warnings"][i, j]


# ---------------------------------------------------------------------------------------
# Sea states against the spectra and the roll spectrum integrated here.

def two_parameter(hs, tz):
    """S(w) of the reference's two-parameter form in Hs and Tz."""
    return lambda w: 4 * math.pi**3 * hs**2 / (tz**4 * w**5) * math.exp(-16 * math.pi**3 / (tz**4 * w**4))


def jonswap(hs, tp, gamma):
    """The two-parameter form in Hs and Tp times gamma^exp(...), scaled here by quad so that
    4 sqrt(m0) = Hs."""
    wp = 2 * math.pi / tp

    def shape(w):
        sigma = 0.07 if w <= wp else 0.09
        pm = 5 / 16 * wp**4 / w**5 * math.exp(-1.25 * (wp / w) ** 4)
        return pm * gamma ** math.exp(-((w - wp) ** 2) / (2 * sigma**2 * wp**2))

    m0 = moment(shape, 0, wp)
    return lambda w: hs**2 / 16 / m0 * shape(w)


def moment(spectrum, n, peak, upper=math.inf):
    pieces = [(0, peak), (peak, min(upper, 20 * peak))] + ([(20 * peak, upper)] if upper > 20 * peak else [])
    return sum(quad(lambda w: w**n * spectrum(w), a, b, epsabs=0, epsrel=1e-12, limit=500)[0]
               for a, b in pieces)


@pytest.mark.parametrize("hs, tp, gamma", [(4.0, 12.0, 3.3), (1.5, 7.0, 1.0), (9.0, 16.0, 10.0)])
def test_a_jonswap_spectrum_has_the_zero_crossing_period_of_its_moments(hs, tp, gamma):
    S = jonswap(hs, tp, gamma)
    wp = 2 * math.pi / tp
    assert 4 * math.sqrt(moment(S, 0, wp)) == pytest.approx(hs, rel=1e-10)
    tz = 2 * math.pi * math.sqrt(moment(S, 0, wp) / moment(S, 2, wp))
    result = rolldamp.response(**SHIP, hs=hs, tp=tp, spectrum="jonswap", gamma=gamma)
    assert result["zero_crossing_period"] == pytest.approx(tz, rel=1e-9)
    # ... and back: Tz in gives the same Tp.
    back = rolldamp.response(**SHIP, hs=hs, tz=tz, spectrum="jonswap", gamma=gamma)
    assert back["peak_period"] == pytest.approx(tp, rel=1e-9)


def test_the_two_parameter_spectrum_has_its_moments():
    S = two_parameter(4.0, 9.0)
    wp = (64 * math.pi**3 / 5) ** 0.25 / 9.0
    assert moment(S, 0, wp) == pytest.approx(4.0**2 / 16, rel=1e-10)
    assert 2 * math.pi * math.sqrt(moment(S, 0, wp) / moment(S, 2, wp)) == pytest.approx(9.0, rel=1e-10)
    result = rolldamp.response(**SHIP, hs=4.0, tz=9.0)
    assert result["peak_period"] == pytest.approx(2 * math.pi / wp, rel=1e-14)
    assert rolldamp.response(**SHIP, hs=4.0, tp=2 * math.pi / wp)["zero_crossing_period"] == \
        pytest.approx(9.0, rel=1e-14)


def roll_moments(result, S, Be, height=0.0):
    """m0, m2 and the lateral acceleration's moment of the roll spectrum r^2 |H|^2 S_alpha,
    integrated here over 0 to the result's max_frequency, split at the resonance."""
    C, I, r = result["restoring"], result["roll_inertia"], result["wave_slope_coefficient"]
    wn = TWO_PI / result["natural_period"]

    def roll(w):
        return r**2 * C**2 / ((C - I * w * w) ** 2 + (Be * w) ** 2) * (w * w / G) ** 2 * S(w)

    top = result["max_frequency"]
    cuts = sorted({0.0, min(wn, top), 0.9 * wn, 1.1 * wn, top} - {x for x in [0.9 * wn, 1.1 * wn] if x >= top})

    def integral(f):
        return sum(quad(f, a, b, epsabs=0, epsrel=1e-12, limit=500)[0] for a, b in zip(cuts, cuts[1:]))

    return (integral(roll), integral(lambda w: w * w * roll(w)),
            integral(lambda w: (G + height * w * w) ** 2 * roll(w)))


@pytest.mark.parametrize("waves, S", [
    (dict(hs=4.0, tz=9.0), two_parameter(4.0, 9.0)),
    (dict(hs=6.0, tp=15.0, spectrum="jonswap"), jonswap(6.0, 15.0, 3.3)),
    (dict(hs=3.0, tp=14.4, spectrum="jonswap", gamma=8.0, max_frequency=0.8), jonswap(3.0, 14.4, 8.0)),
])
def test_linear_damping_gives_the_roll_of_the_spectrum_integrated_here(waves, S):
    B1 = 1.5e7
    result = rolldamp.response(**SHIP, linear_damping=B1, quadratic_damping=0.0, **waves,
                               roll_limit=12.0, height=15.0, duration=7200.0)
    m0, m2, lateral = roll_moments(result, S, B1, height=15.0)
    assert result["equivalent_linear_damping"] == B1
    assert math.radians(result["roll_std_deg"]) == pytest.approx(math.sqrt(m0), rel=1e-8)
    assert math.radians(result["roll_rate_std_deg_s"]) == pytest.approx(math.sqrt(m2), rel=1e-8)
    assert result["lateral_acceleration_std"] == pytest.approx(math.sqrt(lateral), rel=1e-8)
    # The statistics from the moments, as the reference gives them.
    tz_roll = 2 * math.pi * math.sqrt(m0 / m2)
    cycles = 7200.0 / tz_roll
    assert result["roll_zero_crossing_period"] == pytest.approx(tz_roll, rel=1e-8)
    assert result["significant_roll_amplitude_deg"] == pytest.approx(2 * math.degrees(math.sqrt(m0)), rel=1e-8)
    assert result["most_probable_maximum_roll_deg"] == pytest.approx(
        math.degrees(math.sqrt(m0)) * math.sqrt(2 * math.log(cycles)), rel=1e-8)
    probability = 1 - math.exp(-cycles * math.exp(-math.radians(12.0) ** 2 / (2 * m0)))
    assert result["exceedance_probability"] == pytest.approx(probability, rel=1e-7)
    assert result["quadrature_relative_error"] <= 1e-9


@pytest.mark.parametrize("damping", [{}, COEFFICIENTS])
def test_the_quadratic_damping_is_linearised_at_its_fixed_point(damping):
    S = two_parameter(5.0, 11.0)
    result = rolldamp.response(**SHIP, **damping, hs=5.0, tz=11.0)
    rate = math.radians(result["roll_rate_std_deg_s"])
    Be = result["linear_damping"] + math.sqrt(8 / math.pi) * rate * result["quadratic_damping"]
    assert result["equivalent_linear_damping"] == pytest.approx(Be, rel=1e-9)
    m0, m2, _ = roll_moments(result, S, Be)
    assert rate == pytest.approx(math.sqrt(m2), rel=1e-8)
    assert math.radians(result["roll_std_deg"]) == pytest.approx(math.sqrt(m0), rel=1e-8)
    if not damping:  # the method's damping in a sea state is rolldamp.fit's B1 and B2
        fit = rolldamp.fit(**SHIP)
        assert (result["linear_damping"], result["quadratic_damping"]) == \
            (fit["linear_damping"], fit["quadratic_damping"])


# ---------------------------------------------------------------------------------------
# The simulation against scipy.

class MersenneTwister64:
    """std::mt19937_64, whose every output the C++ standard fixes: the library draws the
    wave slope's frequencies and phases from it."""

    def __init__(self, seed):
        self.state = [seed]
        for i in range(1, 312):
            last = self.state[-1]
            self.state.append((6364136223846793005 * (last ^ (last >> 62)) + i) % 2**64)
        self.index = 312

    def __call__(self):
        if self.index == 312:
            s = self.state
            for i in range(312):
                y = (s[i] & 0xFFFFFFFF80000000) | (s[(i + 1) % 312] & 0x7FFFFFFF)
                s[i] = s[(i + 156) % 312] ^ (y >> 1) ^ (0xB5026F5AA96619E9 if y & 1 else 0)
            self.index = 0
        x = self.state[self.index]
        self.index += 1
        x ^= (x >> 29) & 0x5555555555555555
        x ^= (x << 17) & 0x71D67FFFEDA60000
        x ^= (x << 37) & 0xFFF7EEE000000000
        return (x ^ (x >> 43)) % 2**64

    def unit(self):
        return (self() >> 11) * 2.0**-53


def test_the_mersenne_twister_is_the_standards():
    engine = MersenneTwister64(5489)  # the default seed; the standard gives its 10000th output
    for _ in range(9999):
        engine()
    assert engine() == 9981545732273789042


def simulated_std_deg(result, frequencies, amplitudes, phases, times):
    """sigma_phi [deg] of each realisation (a row of the harmonics' arrays), by scipy's DOP853
    on the nonlinear equation from rest, sampled at the times."""
    C, I, r = result["restoring"], result["roll_inertia"], result["wave_slope_coefficient"]
    B1, B2 = result["linear_damping"], result["quadratic_damping"]
    count = len(frequencies)

    def equation(t, state):
        phi, rate = state[:count], state[count:]
        alpha = np.einsum("ij,ij->i", amplitudes, np.cos(frequencies * t + phases))
        return np.concatenate([rate, (C * r * alpha - B1 * rate - B2 * rate * abs(rate) - C * phi) / I])

    solution = solve_ivp(equation, (0.0, times[-1]), np.zeros(2 * count), method="DOP853",
                         t_eval=times, rtol=1e-10, atol=1e-13)
    assert solution.success, solution.message
    return np.degrees(np.sqrt(np.mean(solution.y[:count] ** 2, axis=1)))


def slope_amplitudes(S, frequencies, width):
    return np.sqrt(2 * (frequencies**2 / G) ** 2 * np.vectorize(S)(frequencies) * width)


def test_the_simulation_integrates_its_own_wave_slope_as_scipy_does():
    # The library's harmonics drawn again here as response.h describes them (one bin of
    # max_frequency / count each, a frequency and a phase from the engine, bin after bin),
    # and its record (from rest, ten natural periods left out, a sample every step) by
    # DOP853 at a far tighter tolerance than the library's fixed-step RK4.
    arguments = dict(SHIP, hs=4.0, tz=9.0, duration=1200.0, seed=20261213)
    result = rolldamp.response(**arguments, simulate=True, realisations=2)
    top, tn = result["max_frequency"], result["natural_period"]
    wn = TWO_PI / tn
    count = max(200, min(20000, math.ceil(top / (0.25 * result["damping_ratio"] * wn))))
    step = min(tn, 2 * math.pi / top) / 40
    skipped = math.ceil(10 * tn / step)
    times = (skipped + 1 + np.arange(math.ceil(1200.0 / step))) * step
    engine = MersenneTwister64(20261213)
    width = top / count
    draws = np.array([[[width * (j + engine.unit()), 2 * math.pi * engine.unit()]
                       for j in range(count)] for _ in range(2)])
    frequencies, phases = draws[..., 0], draws[..., 1]
    amplitudes = slope_amplitudes(two_parameter(4.0, 9.0), frequencies, width)
    stds = simulated_std_deg(result, frequencies, amplitudes, phases, times)
    assert result["simulated_roll_std_deg"] == pytest.approx(stds.mean(), rel=1e-6)
    assert result["simulated_roll_std_spread_deg"] == pytest.approx(stds.std(ddof=1), rel=1e-3)


def test_the_linearisation_and_the_simulation_agree_with_scipys_simulation():
    # An independent synthesis: numpy's generator, 400 harmonics of random phase at random
    # frequencies within their bins, over the linearisation's frequency range; twelve
    # realisations of 30 minutes integrated by scipy at once.
    sea = dict(hs=4.0, tz=9.0, duration=1800.0)
    linearised = rolldamp.response(**SHIP, **sea)
    library = rolldamp.response(**SHIP, **sea, simulate=True, realisations=5, seed=11)
    rng = np.random.default_rng(1)
    count, realisations = 400, 12
    width = linearised["max_frequency"] / count
    frequencies = width * (np.arange(count) + rng.random((realisations, count)))
    phases = 2 * math.pi * rng.random((realisations, count))
    amplitudes = slope_amplitudes(two_parameter(4.0, 9.0), frequencies, width)
    start = 10 * linearised["natural_period"]
    stds = simulated_std_deg(linearised, frequencies, amplitudes, phases,
                             start + np.arange(0.0, 1800.0, 0.1))
    scipy_mean, scipy_error = stds.mean(), stds.std(ddof=1) / math.sqrt(realisations)
    library_error = library["simulated_roll_std_spread_deg"] / math.sqrt(5)
    difference = library["simulated_roll_std_deg"] - scipy_mean
    assert abs(difference) <= 3 * math.hypot(scipy_error, library_error), (
        f"the library's simulation {library['simulated_roll_std_deg']:.4f} deg, scipy's "
        f"{scipy_mean:.4f} +- {scipy_error:.4f} deg")
    gap = linearised["roll_std_deg"] / scipy_mean - 1
    # The linearisation's own error, reported rather than hidden: docs/python.md gives it.
    assert abs(gap) < 0.05, (f"linearised sigma_phi {linearised['roll_std_deg']:.4f} deg, "
                             f"scipy's simulation {scipy_mean:.4f} +- {scipy_error:.4f} deg: "
                             f"{100 * gap:+.1f} %")


# ---------------------------------------------------------------------------------------
# Refusals and warnings.

REGULAR = dict(SHIP, wave_period=[8.0, 12.0], wave_height=2.0)
SEA = dict(SHIP, hs=4.0, tz=9.0)


@pytest.mark.parametrize("arguments, message", [
    (dict(REGULAR, wave_period=[8.0, math.inf]),
     "wave_period must be a finite number greater than 0 (got inf at index (1,))"),
    (dict(REGULAR, wave_period=[]), "wave_period must be at least one period (got [])"),
    (dict(REGULAR, wave_height=0.0), "wave_height must be a finite number greater than 0 (got 0.0 at index (0,))"),
    (dict(REGULAR, wave_period=[8.0, 3.0], wave_height=2.5),
     "wave_height must be below 1/7 of the wave length at every period (a steeper wave breaks) (got 2.5 at index (1,))"),
    (dict(without(REGULAR, "wave_height"), steepness=1 / 7), "steepness must be a finite number greater than 0 and below 1/7"),
    (dict(REGULAR, height=[1.0, math.nan]), "height must be a finite number (got nan at index (1,))"),
    (dict(SEA, hs=0.0), "hs must be a finite number greater than 0 (got 0.0)"),
    (dict(SEA, tz=math.nan), "tz must be a finite number greater than 0 (got nan)"),
    (dict(without(SEA, "tz"), tp=-1.0), "tp must be a finite number greater than 0 (got -1.0)"),
    (dict(SEA, duration=0.0), "duration must be a finite number greater than 0 (got 0.0)"),
    (dict(SEA, spectrum="jonswap", gamma=0.5), "gamma must be a number from 1 to 10 (got 0.5)"),
    (dict(SEA, spectrum="jonswap", gamma=10.5), "gamma must be a number from 1 to 10 (got 10.5)"),
    (dict(SEA, spectrum="pierson-moskowitz"), "spectrum must be one of two-parameter, jonswap (got 'pierson-moskowitz')"),
    (dict(SEA, max_frequency=0.0), "max_frequency must be a finite number greater than 0"),
    (dict(SEA, roll_limit=-5.0), "roll_limit must be a finite number greater than 0 (got -5.0)"),
    (dict(SEA, simulate=True, realisations=0), "realisations must be a whole number from 1 to 1000 (got 0)"),
    (dict(SEA, simulate=True, realisations=2**40), "realisations must be a whole number from 1 to 1000 (got 1099511627776)"),
    (dict(SEA, simulate=True, seed=-1), "seed must be a whole number from 0 to 2**64 - 1 (got -1)"),
    (dict(SEA, linear_damping=1e6), "linear_damping needs quadratic_damping as well"),
    (dict(SEA, quadratic_damping=1e6), "quadratic_damping needs linear_damping as well"),
    (dict(SEA, linear_damping=-1.0, quadratic_damping=1e6), "linear_damping must be a finite number, 0 or greater (got -1.0)"),
    (dict(SEA, linear_damping=1e6, quadratic_damping=math.inf), "quadratic_damping must be a finite number, 0 or greater (got inf)"),
    (dict(REGULAR, linear_damping=0, quadratic_damping=0.0), "linear_damping must not be 0 when quadratic-damping is 0 too"),
    (dict(SEA, wave_slope_coefficient=math.nan), "wave_slope_coefficient must be a finite number (got nan)"),
    (dict(REGULAR, gm=0.0), "gm must be a finite number greater than 0 (got 0.0)"),
    (dict(SEA, froude=-0.1), "froude must be a finite number, 0 or greater: the speed terms are for a ship running ahead (got -0.1)"),
    (dict(SEA, natural_period=math.inf), "natural_period must be a finite number greater than 0 (got inf)"),
    (dict(REGULAR, lpp_b=-6.5), "lpp_b must be a finite number greater than 0 (got -6.5)"),
])
def test_a_value_that_breaks_a_rule_is_refused_by_name(arguments, message):
    with pytest.raises(ValueError) as error:
        rolldamp.response(**arguments)
    assert str(error.value).startswith(message)


@pytest.mark.parametrize("arguments, message", [
    (dict(REGULAR, steepness=0.02), "give the regular waves' wave_height or their steepness (both given)"),
    (dict(without(REGULAR, "wave_height")), "(neither given)"),
    (dict(without(REGULAR, "wave_period")), "regular waves need wave_period as well"),
    (dict(SEA, tp=12.0), "give the sea state's tz or its tp (both given)"),
    (dict(without(SEA, "hs")), "a sea state needs hs as well"),
    (dict(REGULAR, hs=4.0), "hs is for a sea state, not regular waves"),
    (dict(REGULAR, simulate=True), "simulate is for a sea state"),
    (SHIP, "give wave_period with wave_height or steepness"),
    (dict(SEA, gamma=3.3), "gamma is the JONSWAP spectrum's"),
    (dict(SEA, seed=1), "seed is for the simulation"),
    (dict(SEA, simulate="yes"), "simulate must be True or False"),
    (dict(SEA, simulate=True, realisations=2.0), "realisations must be a whole number, not 2.0"),
    (dict(SEA, hs=True), "hs must be a number"),
    (dict(SEA, hs=[4.0, 5.0]), "hs must be a number, not an array"),
    (dict(REGULAR, wave_period=["8"]), "wave_period must be a number or an array of numbers"),
    (dict(REGULAR, speed=1.0, froude=0.1), "give the speed as speed [m/s] or as froude"),
    (dict(SEA, spectrum=3), "spectrum must be a name"),
])
def test_a_wrong_kind_of_argument_is_a_type_error(arguments, message):
    with pytest.raises(TypeError, match=None) as error:
        rolldamp.response(**arguments)
    assert message in str(error.value)


def test_arrays_that_do_not_broadcast_are_named():
    with pytest.raises(ValueError, match=r"wave_period \(3,\), wave_height \(2,\)"):
        rolldamp.response(**SHIP, wave_period=[8.0, 10.0, 12.0], wave_height=[1.0, 2.0])


def warning_codes(warnings):
    return [w["code"] for w in warnings]


def test_each_warning_comes_with_what_it_doubts():
    # r outside 0 to 1, given or from an OG/d far below the waterline.
    assert "wave-slope-coefficient" in warning_codes(
        rolldamp.response(**REGULAR, wave_slope_coefficient=1.2)["warnings"])
    assert "wave-slope-coefficient" in warning_codes(
        rolldamp.response(**dict(SEA, og_d=-0.5))["warnings"])
    # A short wave beyond the method's omegaHat, on its row only.
    rows = rolldamp.response(**dict(REGULAR, wave_period=[4.0, 12.0]))["regular_waves"]
    assert [warning_codes(w) for w in rows["warnings"]] == [["omegaHat"], []]
    # Too little damping for a steady roll below 90 deg at resonance.
    rows = rolldamp.response(**SHIP, linear_damping=1e3, quadratic_damping=0.0,
                             wave_period=14.39923124180696, wave_height=5.0)["regular_waves"]
    assert warning_codes(rows["warnings"]) == ["no-steady-roll"]
    assert math.isnan(rows["roll_amplitude_deg"])
    # Too short a sea state for a most probable largest roll; one realisation has no spread.
    short = rolldamp.response(**SEA, duration=10.0, simulate=True, realisations=1)
    assert {"short-duration", "one-realisation"} <= set(warning_codes(short["warnings"]))
    assert math.isnan(short["most_probable_maximum_roll_deg"])
    assert math.isnan(short["simulated_roll_std_spread_deg"])
    assert math.isfinite(short["simulated_roll_std_deg"])
