"""rolldamp.response: the roll that the damping allows in beam seas, as rolldamp-response
computes it. The library checks every value and computes every number; this module sorts
the keywords into regular waves or a sea state, broadcasts, and names the refusals."""

from __future__ import annotations

import math
import reprlib
import textwrap
from typing import TYPE_CHECKING, Any, Dict, List, NoReturn, Optional, Tuple

import numpy as np

from . import (_ARGUMENTS, SEA_WATER_DENSITY, Number, _as_float_array,
               _bilge_keel_arrays, _core, _decay_number, _refuse, _speed_argument)

if TYPE_CHECKING:  # pragma: no cover
    from numpy.typing import ArrayLike

# The response's inputs as the library names them: Python keyword -> (unit, description).
_RESPONSE_INPUTS: Dict[str, Tuple[str, str]] = {
    keyword: (unit, description) for _, keyword, unit, description in _core.RESPONSE_INPUTS
}
#: The wave spectra of a sea state, by name.
SPECTRA: Tuple[str, ...] = tuple(_core.SPECTRA)

# The ship's numbers that have no default.
_REQUIRED = ("lpp", "lpp_b", "b_d", "cb", "cm", "og_d", "gm", "rho")
# What the compiled module takes for the ship (see _core.pyi).
_Ship = Tuple[List[float], float, bool, float, Optional[float], float, Optional[float],
              Optional[Tuple[float, float]]]

# The keywords of each kind of waves; height is for both.
_REGULAR = ("wave_period", "wave_height", "steepness")
_SEA_STATE = ("hs", "tz", "tp", "occurrences", "spectrum", "gamma", "duration", "max_frequency",
              "roll_limit", "seed", "realisations")
_LARGEST_SEED = 2**64 - 1

# What Python adds to the library's description of an input, in the docstring.
_NOTES = {
    "wave_period": "a number or an array; broadcast with wave_height or steepness and height",
    "wave_height": "or steepness, not both",
    "height": "a number, or with regular waves an array broadcast with the others",
    "linear_damping": "with quadratic_damping; both None: the method's damping",
    "quadratic_damping": "with linear_damping",
    "hs": "a number, or with occurrences an array",
    "tz": "or tp, not both; with occurrences an array",
    "occurrences": "an array broadcast with hs and tz, a sea state a case; only their shares "
                   "count",
    "spectrum": f"{_core.DEFAULT_SPECTRUM} by default",
    "gamma": f"spectrum='{_core.JONSWAP}' only; {_core.DEFAULT_GAMMA} by default",
    "duration": f"{_core.DEFAULT_DURATION:g} by default",
    "max_frequency": "5 max(omega_p, omega_n) by default",
    "seed": f"simulate=True only; {_core.DEFAULT_SEED} by default, a whole number from 0 to "
            "2**64 - 1",
    "realisations": f"simulate=True only; {_core.DEFAULT_REALISATIONS} by default",
}


def _input_lines() -> str:
    lines: List[str] = []
    for keyword, (_, description) in _RESPONSE_INPUTS.items():
        text = description + (f"; {_NOTES[keyword]}" if keyword in _NOTES else "")
        lines += textwrap.wrap(text, width=92, initial_indent=f"    {keyword:<24}",
                               subsequent_indent=" " * 28)
    return "\n".join(lines)


def _scalar(name: str, value: Any) -> Optional[float]:
    return None if value is None else _decay_number(name, value)


def _whole(name: str, value: Any) -> int:
    """An int of a whole number, True and 2.0 refused."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)):
        raise TypeError(f"{name} must be a whole number, not {reprlib.repr(value)}")
    return int(value)


def response(lpp: Number, lpp_b: Number, b_d: Number, cb: Number, cm: Number, og_d: Number,
             gm: Number, bk_length: Optional[Number] = None,
             bk_breadth: Optional[Number] = None, *, natural_period: Optional[Number] = None,
             rho: Number = SEA_WATER_DENSITY, speed: Optional[Number] = None,
             froude: Optional[Number] = None, linear_damping: Optional[Number] = None,
             quadratic_damping: Optional[Number] = None,
             wave_slope_coefficient: Optional[Number] = None,
             wave_period: Optional[ArrayLike] = None, wave_height: Optional[ArrayLike] = None,
             steepness: Optional[ArrayLike] = None, height: Optional[ArrayLike] = None,
             hs: Optional[ArrayLike] = None, tz: Optional[ArrayLike] = None,
             tp: Optional[Number] = None, occurrences: Optional[ArrayLike] = None,
             spectrum: Optional[str] = None,
             gamma: Optional[Number] = None, duration: Optional[Number] = None,
             max_frequency: Optional[Number] = None, roll_limit: Optional[Number] = None,
             simulate: bool = False, seed: Optional[int] = None,
             realisations: Optional[int] = None) -> Dict[str, Any]:
    """The roll of one ship lying beam on to the waves, as rolldamp-response computes it:
    in regular waves (wave_period with wave_height or steepness) by harmonic balance, or in
    a sea state (hs with tz or tp) by stochastic linearisation, with a time-domain
    simulation of the nonlinear equation beside it when asked (simulate=True), or every sea
    state of a scatter table (arrays hs, tz and occurrences).

    The ship is :func:`fit`'s: lpp ... og_d, bk_length, bk_breadth, gm, natural_period
    (None: the IMO estimate), rho, and speed [m/s] or froude (not both), all numbers. Its
    damping is the method's unless linear_damping and quadratic_damping give it, as fit and
    decay write them: in regular waves the method's B44 at the amplitude solved for and the
    wave period, in a sea state fit's B1 and B2 at the natural period.

    {inputs}
    simulate                also integrate the nonlinear equation in time (a bool)

    Regular waves return a dict: natural_period [s], restoring [N m/rad], roll_inertia
    [kg m^2], wave_slope_coefficient; regular_waves, a dict of one array per column of
    rolldamp-response's CSV (wave_period, wave_height, steepness, wave_slope_deg,
    roll_amplitude_deg, magnification, equivalent_damping, damping_ratio,
    lateral_acceleration: NaN without height), each of the broadcast shape of wave_period,
    wave_height or steepness and height (a float when all are numbers), and warnings, an
    object array of the same shape holding each row's list of warnings; warnings (the
    ship's: r outside 0 to 1, the particulars outside the method's ranges) and units.

    A sea state returns the dict of rolldamp-response's JSON: its keys, in its order, with
    exceedance_probability only with roll_limit, lateral_acceleration_std only with height,
    simulated_roll_std_deg and simulated_roll_std_spread_deg only with simulate; a number
    the JSON writes as null is a float NaN here. Each warning is a dict of code and message.
    A scatter table returns the dict of rolldamp-response --scatter's JSON: spectrum,
    total_occurrences, exceedance_probability (weighted by the occurrences) with roll_limit,
    states (a list of each sea state's dict, its occurrences after tz) and units.

    Raises ValueError naming the first input that breaks rolldamp-response's rules, with
    the library's reason (and the case's index in an array), and for a damping coefficient
    without the other; TypeError for an input that is not a number (True, '1', an array of
    a sea state), for an input of the other kind of waves, for both or neither of
    wave_height and steepness, tz and tp, speed and froude, and for no waves at all.
    """
    given: Dict[str, Any] = dict(
        lpp=lpp, lpp_b=lpp_b, b_d=b_d, cb=cb, cm=cm, og_d=og_d, bk_length=bk_length,
        bk_breadth=bk_breadth, gm=gm, natural_period=natural_period, rho=rho, speed=speed,
        froude=froude, linear_damping=linear_damping, quadratic_damping=quadratic_damping,
        wave_slope_coefficient=wave_slope_coefficient)
    required = {name: _decay_number(name, given[name]) for name in _REQUIRED}
    numbers = {name: _scalar(name, value) for name, value in given.items()
               if name not in _REQUIRED}
    _bilge_keel_arrays(bk_length, bk_breadth)  # both or neither
    speed_given, is_froude = _speed_argument(numbers["speed"], numbers["froude"])
    if (linear_damping is None) != (quadratic_damping is None):
        one, other = (("linear_damping", "quadratic_damping") if quadratic_damping is None
                      else ("quadratic_damping", "linear_damping"))
        raise ValueError(f"{one} needs {other} as well: the damping is both coefficients, "
                         "or neither for the method's")
    b1, b2 = numbers["linear_damping"], numbers["quadratic_damping"]
    damping = None if b1 is None or b2 is None else (b1, b2)
    particulars = [required.get(name, numbers.get(name)) for name in _ARGUMENTS[:10]]
    ship: _Ship = ([math.nan if value is None else value for value in particulars],
                   float(speed_given), is_froude, required["gm"], numbers["natural_period"],
                   required["rho"], numbers["wave_slope_coefficient"], damping)

    waves: Dict[str, Any] = dict(wave_period=wave_period, wave_height=wave_height,
                                 steepness=steepness, hs=hs, tz=tz, tp=tp,
                                 occurrences=occurrences, spectrum=spectrum,
                                 gamma=gamma, duration=duration, max_frequency=max_frequency,
                                 roll_limit=roll_limit, seed=seed, realisations=realisations)
    if not isinstance(simulate, (bool, np.bool_)):
        raise TypeError(f"simulate must be True or False, not {reprlib.repr(simulate)}")
    regular = [name for name in _REGULAR if waves[name] is not None]
    sea = [name for name in _SEA_STATE if waves[name] is not None] + (["simulate"] * simulate)
    if regular and sea:
        raise TypeError(f"{sea[0]} is for a sea state, not regular waves "
                        f"(given {', '.join(regular)})")
    if regular:
        return _regular(ship, given, wave_period, wave_height, steepness, height)
    if sea:
        return _sea_state(ship, given, waves, height, bool(simulate))
    raise TypeError("give wave_period with wave_height or steepness (regular waves), or hs "
                    "with tz or tp (a sea state)")


def _refused(refusal: Tuple[str, str, int], given: Dict[str, Any]) -> NoReturn:
    name, reason, _ = refusal
    raise ValueError(f"{name} {reason} (got {reprlib.repr(given.get(name))})")


def _broadcast(named: Dict[str, Any]) -> Tuple[Tuple[int, ...], List[Any]]:
    """The broadcast shape of the named arrays, and each as a flat column of it."""
    arrays = [_as_float_array(name, value) for name, value in named.items()]
    try:
        shape = np.broadcast_shapes(*(array.shape for array in arrays))
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(named, arrays))
        raise ValueError(f"the arguments cannot be broadcast to one shape: {shapes}") from None
    return shape, [np.ascontiguousarray(np.broadcast_to(array, shape)).reshape(-1)
                   for array in arrays]


def _regular(ship: _Ship, given: Dict[str, Any], wave_period: Any, wave_height: Any,
             steepness: Any, height: Any) -> Dict[str, Any]:
    if wave_period is None:
        raise TypeError("regular waves need wave_period as well")
    if (wave_height is None) == (steepness is None):
        raise TypeError("give the regular waves' wave_height or their steepness "
                        f"({'both' if wave_height is not None else 'neither'} given)")
    by_steepness = steepness is not None
    named = {"wave_period": wave_period,
             "steepness" if by_steepness else "wave_height":
             steepness if by_steepness else wave_height}
    if height is not None:
        named["height"] = height
    shape, columns = _broadcast(named)
    result = _core.response_regular(ship, columns[0], columns[1], by_steepness,
                                    columns[2] if height is not None else None)
    if isinstance(result, tuple):
        name, reason, index = result
        if index < 0:
            _refused(result, {**given, **named})
        _refuse(name, reason, columns[list(named).index(name)], index, shape)
    assert isinstance(result, dict)  # _refuse raises

    rows: Dict[str, Any] = result["regular_waves"]
    for name, column in rows.items():
        if name == _core.WARNINGS_KEY:
            warnings = np.empty(len(column), dtype=object)
            warnings[:] = column
            column = warnings
        rows[name] = column.reshape(shape)[()] if shape == () else column.reshape(shape)
    return result


def _sea_state(ship: _Ship, given: Dict[str, Any], waves: Dict[str, Any],
               height: Any, simulate: bool) -> Dict[str, Any]:
    if waves["hs"] is None:
        raise TypeError("a sea state needs hs as well")
    if (waves["tz"] is None) == (waves["tp"] is None):
        raise TypeError("give the sea state's tz or its tp "
                        f"({'both' if waves['tz'] is not None else 'neither'} given)")
    spectrum = _core.DEFAULT_SPECTRUM if waves["spectrum"] is None else waves["spectrum"]
    if not isinstance(spectrum, str):
        raise TypeError(f"spectrum must be a name, one of {', '.join(SPECTRA)}, "
                        f"not {reprlib.repr(spectrum)}")
    if waves["gamma"] is not None and spectrum != _core.JONSWAP:
        raise TypeError(f"gamma is the JONSWAP spectrum's: give spectrum={_core.JONSWAP!r} "
                        f"with it, not {spectrum!r}")
    for name in ("seed", "realisations"):
        if waves[name] is not None and not simulate:
            raise TypeError(f"{name} is for the simulation: give simulate=True with it")
    by_peak = waves["tp"] is not None
    period_name = "tp" if by_peak else "tz"
    scatter = waves["occurrences"] is not None
    if scatter and by_peak:
        raise TypeError("a scatter table's sea states are in hs and tz, not tp")
    numbers = {name: _scalar(name, waves[name]) for name in ("max_frequency", "roll_limit")}
    numbers["height"] = _scalar("height", height)
    defaults = {"gamma": _core.DEFAULT_GAMMA, "duration": _core.DEFAULT_DURATION}
    given_numbers = {name: _decay_number(name, defaults[name] if waves[name] is None
                                         else waves[name])
                     for name in (("gamma", "duration") if scatter
                                  else ("hs", period_name, "gamma", "duration"))}
    seed = _core.DEFAULT_SEED if waves["seed"] is None else _whole("seed", waves["seed"])
    if not 0 <= seed <= _LARGEST_SEED:
        raise ValueError(f"seed must be a whole number from 0 to 2**64 - 1 (got {seed})")
    realisations = (_core.DEFAULT_REALISATIONS if waves["realisations"] is None
                    else _whole("realisations", waves["realisations"]))
    # Beyond an int, the library's rule refuses it as it refuses 0.
    realisations = realisations if abs(realisations) < 2**31 else 0
    if scatter:
        return _scatter(ship, given, waves, spectrum, given_numbers, numbers, simulate, seed,
                        realisations)
    result = _core.response_sea_state(
        ship, given_numbers["hs"], given_numbers[period_name], by_peak, spectrum,
        given_numbers["gamma"], given_numbers["duration"], numbers["max_frequency"],
        numbers["roll_limit"], numbers["height"], simulate, seed, realisations)
    if isinstance(result, tuple):
        _refused(result, {**given, **waves, "spectrum": spectrum, "height": height})
    return result


def _scatter(ship: _Ship, given: Dict[str, Any], waves: Dict[str, Any], spectrum: str,
             given_numbers: Dict[str, float], numbers: Dict[str, Optional[float]],
             simulate: bool, seed: int, realisations: int) -> Dict[str, Any]:
    named = {name: waves[name] for name in ("hs", "tz", "occurrences")}
    shape, columns = _broadcast(named)
    result = _core.response_scatter(
        ship, columns[0], columns[1], columns[2], spectrum, given_numbers["gamma"],
        given_numbers["duration"], numbers["max_frequency"], numbers["roll_limit"],
        numbers["height"], simulate, seed, realisations)
    if isinstance(result, tuple):
        name, reason, index = result
        if index < 0 or name not in named:
            _refused(result, {**given, **waves, "spectrum": spectrum})
        _refuse(name, reason, columns[list(named).index(name)], index, shape)
    assert isinstance(result, dict)  # _refuse raises
    return result


if response.__doc__ is not None:
    response.__doc__ = response.__doc__.replace("    {inputs}", _input_lines())
