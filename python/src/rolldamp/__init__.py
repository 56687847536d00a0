"""Roll damping of a conventional ship hull by the simplified prediction method.

The non-dimensional components (skin friction, wave making, eddy making, bilge keels and, at
forward speed, hull lift) and their total, on numpy arrays, computed by the same C++ library as the rolldamp console
programs: for the same inputs the doubles are the same, bit for bit.

    damping(lpp, lpp_b, b_d, cb, cm, og_d, roll, period, bk_length=None, bk_breadth=None,
            *, rho=1025, speed=None, froude=None)
        the coefficients, the derived values and the ranges each case is outside of
    dimensional(...)
        B44 [N m s/rad] only
    dissipation(omega, ..., roll=...)
        B44 as an xarray DataArray in the layout Capytaine takes for ``dissipation``
    fit(lpp, lpp_b, b_d, cb, cm, og_d, gm, ...)
        linear and quadratic roll damping in SI and decay coefficients, fitted over roll
        amplitudes at the natural period, as rolldamp-fit's JSON
    response(lpp, lpp_b, b_d, cb, cm, og_d, gm, ..., wave_period=..., wave_height=...)
    response(..., hs=..., tz=...)
        the roll in regular beam waves, or in a sea state, as rolldamp-response computes it

The arguments are named as rolldamp-sweep's options (``lpp-b`` is ``lpp_b``) and take a
number or an array; numpy broadcasting applies across them. The non-dimensional damping is
B44HAT = B44 / (rho V B^2) * sqrt(B / 2g), V = Cb Lpp B d the displacement volume.

The method is known to about seven significant digits (METHOD_DIGITS). Values outside its
ranges of validity (VALIDITY_RANGES) are computed and flagged in ``out_of_range``; values
with no physical meaning raise ValueError naming the argument.
"""

from __future__ import annotations

import math
import reprlib
import textwrap
from dataclasses import dataclass, field
from decimal import Decimal
from numbers import Real
from typing import TYPE_CHECKING, Any, Callable, Dict, Optional, Sequence, Tuple, TypeVar, Union

import numpy as np

from . import _core

if TYPE_CHECKING:  # pragma: no cover
    import xarray
    from numpy.typing import ArrayLike, NDArray

__version__ = "1.0.0"

__all__ = [
    "Damping",
    "damping",
    "dimensional",
    "dissipation",
    "fit",
    "decay",
    "response",
    "SPECTRA",
    "VALIDITY_RANGES",
    "GRAVITY",
    "SEA_WATER_DENSITY",
    "METHOD_DIGITS",
    "GUARANTEED_DIGITS",
]

#: The ranges of the method's validity, inclusive: name -> (lower, upper). The names are
#: those of the arguments (and ``omegaHat``); the bilge keel ratios apply only to a ship
#: with bilge keels.
VALIDITY_RANGES: Dict[str, Tuple[float, float]] = {
    name.replace("-", "_"): (lower, upper) for name, lower, upper in _core.VALIDITY_RANGES
}
#: The method's acceleration of gravity [m/s^2] (the single-precision 9.81 of the method,
#: widened exactly), used for omegaHat and B44 alike.
GRAVITY: float = _core.GRAVITY
#: The default water density [kg/m^3].
SEA_WATER_DENSITY: float = _core.SEA_WATER_DENSITY
#: Significant digits the method itself is known to.
METHOD_DIGITS: int = _core.METHOD_DIGITS
#: Significant digits this implementation keeps on any machine with an accurate math library.
GUARANTEED_DIGITS: int = _core.GUARANTEED_DIGITS

# Every input as the library's table names it: Python keyword -> (the tools' name, unit,
# description, optional).
_INPUTS: Dict[str, Tuple[str, str, str, bool]] = {
    keyword: (name, unit, description, optional)
    for name, keyword, unit, description, optional in _core.INPUTS
}
# The arrays of the compiled loop, in its order: the particulars, rho and the speed.
_ARGUMENTS: Tuple[str, ...] = tuple(_core.DAMPING_INPUTS)
_BILGE_KEEL_ARGUMENTS = ("bk_length", "bk_breadth")
_RANGE_NAMES = tuple(VALIDITY_RANGES)
# The results of damping(), in the order of rolldamp-sweep's columns, hull lift last.
_RESULT_NAMES: Tuple[str, ...] = tuple(name for name, _, _ in _core.RESULTS)

Number = Union[float, np.floating]
_Function = TypeVar("_Function", bound=Callable[..., Any])


@dataclass(frozen=True)
class Damping:
    """The results of :func:`damping`, each of the broadcast shape of the arguments (a numpy
    float when every argument is a number).

    Non-dimensional damping, B44HAT = B44 / (rho V B^2) * sqrt(B / 2g):
        BFHAT   skin friction
        BWHAT   wave making
        BEHAT   eddy making of the bare hull
        BBKHAT  bilge keels (0 where there are none)
        BLHAT   hull lift at forward speed (+0 at rest)
        B44HAT  the total (((BFHAT + BWHAT) + BEHAT) + BBKHAT) + BLHAT
    At forward speed BFHAT, BWHAT and BEHAT include their speed factors; each component is
    the method's fit and can be negative (BEHAT for full hulls, Cb above about 0.843).
    Dimensional:
        B44     B44HAT * rho * V * B^2 * sqrt(2g / B) [N m s/rad], V = Cb Lpp B d [m^3],
                the equivalent linear roll damping about the centre of gravity
    Derived from the particulars:
        breadth   B = lpp / lpp_b [m]
        draft     d = B / b_d [m]
        omega     the wave circular frequency 2 pi / period [rad/s] (the method's 2 pi)
        omegaHat  omega * sqrt(B / 2g), non-dimensional
    """

    BFHAT: Any
    BWHAT: Any
    BEHAT: Any
    BBKHAT: Any
    BLHAT: Any
    B44HAT: Any
    B44: Any
    breadth: Any
    draft: Any
    omega: Any
    omegaHat: Any
    range_mask: Any
    """One bit per entry of VALIDITY_RANGES, in its order, for each value outside its range."""
    _inputs: Tuple[Any, ...] = field(default=(), repr=False, compare=False)
    """The loop's arrays and whether the speed was a Froude number, for warnings()."""

    @property
    def out_of_range(self) -> Dict[str, Any]:
        """For each range of VALIDITY_RANGES (``b_d``, ``cb``, ``cm``, ``og_d``,
        ``omegaHat``, ``bk_length``, ``bk_breadth``, and ``froude``: a Froude number above
        0.5, beyond a displacement ship), True where the case lies outside it.
        Such cases are computed all the same; the method was not fitted there."""
        return {
            name: ((self.range_mask >> bit) & 1).astype(bool)
            for bit, name in enumerate(_RANGE_NAMES)
        }

    def warnings(self) -> Any:
        """rolldamp-sweep's warnings column for each case, written by the library: the names
        of the ranges the case is outside of (hyphenated, e.g. ``b-d;omegaHat``), each
        component below zero as ``BEHAT<0``, then every result that is not finite, as
        ``B44HAT=inf``, joined by ``;``. An empty string means a finite case within every
        range with no negative component. The cases are computed again for it."""
        if not self._inputs:
            raise ValueError("warnings() needs the Damping that damping() returns")
        arrays, froude = self._inputs
        shape, count, columns = _columns(arrays)
        texts = np.empty(count, dtype=object)
        texts[:] = _core.warnings(columns, count, froude)
        return _shaped(texts, shape)


# What numpy makes of values that are not numbers, which its cast to float would take.
_NOT_NUMBERS = {"b": "booleans", "U": "strings", "S": "bytes"}


def _not_a_number(array: NDArray[Any], none_is_nan: bool) -> Optional[str]:
    """Why the array does not hold real numbers, or None when it does."""
    kind = array.dtype.kind
    if kind in "iuf":
        return None
    if kind in _NOT_NUMBERS and array.ndim:
        return f"an array of {_NOT_NUMBERS[kind]} is not one of numbers"
    if kind != "O":
        return (f"{reprlib.repr(array[()])} is not a number" if kind in _NOT_NUMBERS
                else f"{array.dtype} is not a type of real numbers")
    for index, item in enumerate(array.flat):
        if (none_is_nan and item is None) or (isinstance(item, (Real, Decimal)) and
                                              not isinstance(item, (bool, np.bool_))):
            continue
        at = f" at index {tuple(int(i) for i in np.unravel_index(index, array.shape))}"
        return f"{reprlib.repr(item)}{at if array.ndim else ''} is not a number"
    return None


def _as_float_array(name: str, value: Any, none_is_nan: bool = False,
                    wanted: str = "a number or an array of numbers") -> NDArray[np.float64]:
    """value as float64, refusing what numpy's cast would take without a word: a mask, an
    imaginary part, a time unit, True for 1, '150' for 150 and None for NaN (but where
    none_is_nan, in the bilge keel arrays, where it marks a ship without them)."""
    if isinstance(value, np.ma.MaskedArray) and np.any(value.mask):
        raise ValueError(f"{name} has masked values: pass only the cases to compute "
                         "(masks are not read)")
    try:
        array = np.asarray(value)
        # In a list, numpy would take True among numbers for 1: each item is looked at.
        items = np.asarray(value, dtype=object) if isinstance(value, (list, tuple)) else array
        reason = _not_a_number(items, none_is_nan)
        if reason is None:
            return np.asarray(array, dtype=np.float64)
    except (TypeError, ValueError, OverflowError) as error:
        reason = str(error)
    raise TypeError(f"{name} must be {wanted}: {reason}")


def _bilge_keel_arrays(bk_length: Optional[ArrayLike],
                       bk_breadth: Optional[ArrayLike]) -> Tuple[Any, Any]:
    if (bk_length is None) != (bk_breadth is None):
        raise ValueError("bk_length and bk_breadth must be both given or both None "
                         "(a ship without bilge keels)")
    if bk_length is None:
        return np.nan, np.nan
    return bk_length, bk_breadth


def _refuse(name: str, reason: str, values: NDArray[np.float64], index: int,
            shape: Tuple[int, ...]) -> None:
    value = float(values[0 if values.size == 1 else index])
    notes = [repr(value)]
    if shape != ():
        notes[0] += f" at index {tuple(int(i) for i in np.unravel_index(index, shape))}"
    if name in _BILGE_KEEL_ARGUMENTS and math.isnan(value):
        notes.append("NaN in both bk_length and bk_breadth means no bilge keels")
    raise ValueError(f"{name} {reason} (got {'; '.join(notes)})")


def _speed_argument(speed: Optional[ArrayLike], froude: Optional[ArrayLike]) -> Tuple[Any, bool]:
    """The loop's speed column and whether it holds Froude numbers."""
    if speed is not None and froude is not None:
        raise TypeError("give the speed as speed [m/s] or as froude (a Froude number), "
                        "not both")
    if froude is not None:
        return froude, True
    return (0.0 if speed is None else speed), False


def _columns(arrays: Sequence[NDArray[np.float64]],
             names: Sequence[str] = _ARGUMENTS) -> Tuple[Tuple[int, ...], int, Any]:
    """The broadcast shape, the number of cases and the loop's columns of the arrays."""
    try:
        shape = np.broadcast_shapes(*(array.shape for array in arrays))
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(names, arrays))
        raise ValueError(f"the arguments cannot be broadcast to one shape: {shapes}") from None
    count = int(np.prod(shape, dtype=np.int64))
    # A single value stays single: the loop reads it for every case without a copy.
    columns = [array.reshape(1) if array.size == 1 else
               np.ascontiguousarray(np.broadcast_to(array, shape)).reshape(count)
               for array in arrays]
    return shape, count, columns


def _run(arguments: Dict[str, Any], froude: bool) -> Tuple[Tuple[int, ...], Dict[str, Any],
                                                          Tuple[Any, ...]]:
    names = [("froude" if froude and name == "speed" else name) for name in _ARGUMENTS]
    arrays = [_as_float_array(shown, arguments[name], none_is_nan=name in _BILGE_KEEL_ARGUMENTS)
              for name, shown in zip(_ARGUMENTS, names)]
    shape, count, columns = _columns(arrays, names)
    results = _core.damping(columns, count, froude)
    if results["refusal"] is not None:
        index, name, reason = results["refusal"]
        column = columns[names.index(name)]
        _refuse(name, reason, column, index, shape)
    return shape, results, (arrays, froude)


def _shaped(array: NDArray[Any], shape: Tuple[int, ...]) -> Any:
    return array.reshape(shape)[()] if shape == () else array.reshape(shape)


# What Python adds to the library's description of an input, in the docstrings.
_INPUT_NOTES = {
    "og_d": "-0.3 puts G 0.3 d above the waterline",
    "roll": "not 0; a negative amplitude (a roll to the other side) damps as its size",
    "bk_length": "None (or NaN in both bilge keel arrays) for a ship without bilge keels",
    "bk_breadth": "None or NaN together with bk_length",
    "rho": "for B44; sea water, 1025, by default",
    "speed": "0 or greater; 0 (the ship at rest) by default",
    "froude": "instead of speed, 0 or greater: the speed is Fn sqrt(g Lpp) with the "
              "method's g",
}


def _described(*keywords: str) -> Callable[[_Function], _Function]:
    """Puts the library's description of each input, with Python's note, in place of the
    line ``{inputs}`` of the docstring."""
    lines = []
    for keyword in keywords:
        text = _INPUTS[keyword][2]
        if keyword in _INPUT_NOTES:
            text += f"; {_INPUT_NOTES[keyword]}"
        lines += textwrap.wrap(text, width=92, initial_indent=f"    {keyword:<12}",
                               subsequent_indent=" " * 16)

    def decorate(function: _Function) -> _Function:
        if function.__doc__ is not None:
            function.__doc__ = function.__doc__.replace("    {inputs}", "\n".join(lines))
        return function
    return decorate


@_described("lpp", "lpp_b", "b_d", "cb", "cm", "og_d", "roll", "period", "bk_length",
            "bk_breadth", "rho", "speed", "froude")
def damping(lpp: ArrayLike, lpp_b: ArrayLike, b_d: ArrayLike, cb: ArrayLike, cm: ArrayLike,
            og_d: ArrayLike, roll: ArrayLike, period: ArrayLike,
            bk_length: Optional[ArrayLike] = None, bk_breadth: Optional[ArrayLike] = None, *,
            rho: ArrayLike = SEA_WATER_DENSITY, speed: Optional[ArrayLike] = None,
            froude: Optional[ArrayLike] = None) -> Damping:
    """The roll damping of a conventional ship hull, case by case.

    Each argument is a number or an array; numpy broadcasting applies across all of them,
    and the results have the broadcast shape (numpy floats when every argument is a number).

    {inputs}

    Returns a :class:`Damping` with BFHAT, BWHAT, BEHAT, BBKHAT, BLHAT, B44HAT
    (non-dimensional), B44 [N m s/rad], breadth [m], draft [m], omega [rad/s], omegaHat,
    and ``out_of_range``: for each range of validity, True where the case is outside it
    (computed all the same).

    Raises ValueError, naming the argument and the first case, for a value with no physical
    meaning, with the library's reason: lpp, lpp_b, b_d, cb, cm, period, rho and the bilge
    keel ratios must be finite and greater than 0, og_d finite, roll finite and not 0,
    speed and froude finite and 0 or greater. TypeError for an argument that is not a
    number or an array of numbers, True, '150' and None included (None in the bilge keel
    arrays marks a ship without bilge keels, as NaN does), and for both speed and froude.

    >>> d = damping(100, 6, 3, 0.7, 0.95, -0.3, 10, [8, 10, 12], 0.25, 0.025)
    >>> d.B44HAT.shape
    (3,)
    """
    bk_length, bk_breadth = _bilge_keel_arrays(bk_length, bk_breadth)
    speed_column, is_froude = _speed_argument(speed, froude)
    shape, results, inputs = _run(dict(lpp=lpp, lpp_b=lpp_b, b_d=b_d, cb=cb, cm=cm, og_d=og_d,
                                       roll=roll, period=period, bk_length=bk_length,
                                       bk_breadth=bk_breadth, rho=rho, speed=speed_column),
                                  is_froude)
    return Damping(
        **{name: _shaped(results[name], shape) for name in _RESULT_NAMES},
        range_mask=_shaped(results["out_of_range"], shape),
        _inputs=inputs,
    )


def dimensional(lpp: ArrayLike, lpp_b: ArrayLike, b_d: ArrayLike, cb: ArrayLike,
                cm: ArrayLike, og_d: ArrayLike, roll: ArrayLike, period: ArrayLike,
                bk_length: Optional[ArrayLike] = None, bk_breadth: Optional[ArrayLike] = None,
                *, rho: ArrayLike = SEA_WATER_DENSITY, speed: Optional[ArrayLike] = None,
                froude: Optional[ArrayLike] = None) -> Any:
    """The equivalent linear roll damping B44 [N m s/rad] about the centre of gravity:
    B44HAT * rho * V * B^2 * sqrt(2g / B), with V = Cb Lpp B d [m^3] and the method's g.

    The arguments, their units and broadcasting are those of :func:`damping`; rho is the
    water density [kg/m^3] (sea water, 1025, by default), speed the ship's speed ahead
    [m/s] or froude its Froude number (0 by default).
    """
    return damping(lpp, lpp_b, b_d, cb, cm, og_d, roll, period, bk_length, bk_breadth,
                   rho=rho, speed=speed, froude=froude).B44


#: The degrees of freedom of a rigid body as Capytaine names them.
RIGID_BODY_DOFS = ("Surge", "Sway", "Heave", "Roll", "Pitch", "Yaw")


def dissipation(omega: ArrayLike, lpp: Number, lpp_b: Number, b_d: Number, cb: Number,
                cm: Number, og_d: Number, *, roll: Number,
                bk_length: Optional[Number] = None, bk_breadth: Optional[Number] = None,
                rho: Number = SEA_WATER_DENSITY, speed: Optional[Number] = None,
                froude: Optional[Number] = None, dofs: Sequence[str] = RIGID_BODY_DOFS,
                roll_dof: str = "Roll") -> "xarray.DataArray":
    """The roll damping of one ship as additional damping for Capytaine.

    An xarray DataArray with dimensions ``omega``, ``radiating_dof`` and ``influenced_dof``,
    as Capytaine's ``impedance`` and ``rao`` take for ``dissipation``: zero everywhere but
    the ``roll_dof`` x ``roll_dof`` entry, which holds B44 [N m s/rad] at each frequency.
    The ``omega`` coordinate is the given frequencies unchanged, so that the array aligns
    with the dataset they came from.

    omega       wave (roll) circular frequencies [rad/s], a number or a 1-D array, each
                finite and greater than 0; the model is evaluated at the period
                2 pi / omega with the method's own 2 pi, so that its omega is the given one
    roll        roll amplitude [deg]: the damping is the equivalent linear damping at it
                (a negative amplitude damps as its size)
    speed       ship speed ahead [m/s], or froude its Froude number; 0 by default
    dofs        the body's degrees of freedom, Capytaine's names of a rigid body by default
    Every other argument, with its unit, is that of :func:`damping`, as a number.

    Raises ImportError when xarray is not installed (Debian: python3-xarray), ValueError for
    non-physical values as :func:`damping` does.
    """
    try:
        import xarray
    except ImportError as error:
        raise ImportError("rolldamp.dissipation needs xarray: install python3-xarray "
                          "(Debian) or pip install xarray") from error
    particulars: Dict[str, Any] = dict(lpp=lpp, lpp_b=lpp_b, b_d=b_d, cb=cb, cm=cm, og_d=og_d,
                                       roll=roll, bk_length=bk_length, bk_breadth=bk_breadth,
                                       rho=rho, speed=speed, froude=froude)
    for name, value in particulars.items():
        if value is not None and np.ndim(value) != 0:
            raise ValueError(f"{name} must be a number: dissipation is the damping of one ship "
                             "(use damping() for many)")
    frequencies = _as_float_array("omega", omega)
    if frequencies.ndim > 1:
        raise ValueError(f"omega must be a number or a 1-D array, not of shape "
                         f"{frequencies.shape}")
    bad = np.flatnonzero(~(np.isfinite(frequencies) & (frequencies > 0)))
    if bad.size:
        _refuse("omega", "must be a finite number greater than 0", frequencies.reshape(-1),
                bad[0], frequencies.shape)
    frequencies = frequencies.reshape(-1)
    with np.errstate(over="ignore"):
        periods = _core.TWO_PI / frequencies
    bad = np.flatnonzero(~np.isfinite(periods))
    if bad.size:
        _refuse("omega", "is too small: the period 2 pi / omega is not a finite number",
                frequencies, bad[0], np.shape(omega))
    if isinstance(dofs, str):
        raise ValueError(f"dofs must be a sequence of names, not the string {dofs!r}")
    dofs = list(dofs)
    repeated = sorted({dof for dof in dofs if dofs.count(dof) > 1})
    if repeated:
        raise ValueError(f"dofs must name each degree of freedom once: {repeated} repeated")
    if roll_dof not in dofs:
        raise ValueError(f"roll_dof {roll_dof!r} is not one of the dofs {dofs}")

    B44 = dimensional(period=periods, **particulars)
    values = np.zeros((frequencies.size, len(dofs), len(dofs)))
    roll_index = dofs.index(roll_dof)
    values[:, roll_index, roll_index] = B44
    return xarray.DataArray(
        values,
        dims=("omega", "radiating_dof", "influenced_dof"),
        coords={"omega": frequencies, "radiating_dof": dofs, "influenced_dof": dofs},
        name="dissipation",
        attrs={
            "units": "N m s/rad",
            "long_name": "additional roll damping (equivalent linear, simplified prediction "
                         f"method) at a roll amplitude of {float(roll):g} deg",
        },
    )


def fit(lpp: Number, lpp_b: Number, b_d: Number, cb: Number, cm: Number, og_d: Number,
        gm: Number, bk_length: Optional[Number] = None, bk_breadth: Optional[Number] = None,
        *, natural_period: Optional[Number] = None, rho: Number = SEA_WATER_DENSITY,
        fit_range: Tuple[Number, Number] = (2.0, 30.0),
        amplitudes: Sequence[Number] = (5.0, 10.0, 15.0, 20.0, 25.0, 30.0),
        speed: Optional[Number] = None, froude: Optional[Number] = None) -> Dict[str, Any]:
    """Linear and quadratic roll damping of one ship, fitted to the method at its natural
    roll period, as rolldamp-fit computes it.

    The method is evaluated at the natural period over roll amplitudes phi_a across
    ``fit_range`` and fitted as B_eq(phi_a) = B1 + (8 / (3 pi)) omega_n phi_a B2, the
    equivalent linear damping of a moment B1 p + B2 p |p| for the roll rate p, about the
    longitudinal axis through the centre of gravity.

    lpp ... og_d, bk_length, bk_breadth   the particulars, as for :func:`damping` (numbers)
    gm              metacentric height GM [m]
    natural_period  natural roll period Tn [s]; None: the IMO weather criterion's estimate
                    2 C B / sqrt(GM)
    rho             water density [kg/m^3]
    fit_range       (from, to): the roll amplitudes of the fit [deg], 0 < from < to
    amplitudes      the roll amplitudes [deg] of the result's table
    speed           ship speed ahead U [m/s], 0 or greater, 0 by default; or
    froude          its Froude number U / sqrt(g Lpp) instead (not both)

    Returns a dict with the names and values of rolldamp-fit's JSON: inputs (the
    arguments, named as rolldamp-fit's options, None where not given; speed [m/s], the one
    computed from froude when that is given), natural_period [s],
    natural_period_estimated, imo_period_coefficient, natural_frequency [rad/s], omegaHat,
    breadth [m], draft [m], displacement_volume [m^3], restoring C44 [N m/rad],
    roll_inertia I44 + A44 [kg m^2], critical_damping [N m s/rad], linear_damping B1
    [N m s/rad], quadratic_damping B2 [N m s^2/rad^2], lift_damping [N m s/rad] (the hull
    lift's part of B1 at forward speed; 0 at rest), fit_max_relative_residual, alpha
    [1/s], beta [1/rad], extinction_a, extinction_b [1/rad], fit_range_deg, amplitudes (one
    dict per table amplitude: roll_deg, B44HAT, B44, B44_fit [N m s/rad], zeta, N [1/deg]),
    warnings (dicts of code and message), units (the unit of every number above) and axis.
    Where the JSON writes null for a number that is not finite, the dict holds the float
    (NaN when the natural period is given, for imo_period_coefficient).

    Raises ValueError naming the first argument without physical meaning, with
    rolldamp-fit's reason (amplitudes: one to 1000 of them), and TypeError naming an
    argument that is not a number, as :func:`damping` does, and for both speed and froude.
    """
    bk_length, bk_breadth = _bilge_keel_arrays(bk_length, bk_breadth)
    speed_given, is_froude = _speed_argument(speed, froude)
    speed_name = "froude" if is_froude else "speed"
    numbers = dict(lpp=lpp, lpp_b=lpp_b, b_d=b_d, cb=cb, cm=cm, og_d=og_d, roll=np.nan,
                   period=np.nan, bk_length=bk_length, bk_breadth=bk_breadth, gm=gm, rho=rho)
    numbers[speed_name] = speed_given
    if natural_period is not None:
        numbers["natural_period"] = natural_period
    values = {}
    for name, value in numbers.items():
        array = _as_float_array(name, value)
        if array.ndim != 0:
            raise ValueError(f"{name} must be a number: fit is for one ship")
        values[name] = float(array)
    bounds = [float(value) for value in _as_float_array("fit_range", fit_range).reshape(-1)]
    if len(bounds) != 2:
        raise ValueError("fit_range must be two amplitudes (from, to) [deg], "
                         f"not {tuple(bounds)!r}")
    range_deg = (bounds[0], bounds[1])
    table = [float(value) for value in _as_float_array("amplitudes", amplitudes).reshape(-1)]

    result = _core.fit([values[name] for name in _ARGUMENTS[:10]], values["gm"],
                       values.get("natural_period"), values["rho"], range_deg, table,
                       values[speed_name], is_froude)
    if isinstance(result, tuple):
        name, reason = result
        given: Any = {"fit_range": range_deg, "amplitudes": table}.get(name, values.get(name))
        shown = repr(given)
        if name == "amplitudes" and len(table) > 6:
            shown = f"{len(table)} amplitudes"
        raise ValueError(f"{name} {reason} (got {shown})")

    return result


# ---------------------------------------------------------------------------------------
# The roll decay analysis.

_DECAY_SHIP = ("lpp", "lpp_b", "b_d", "cb", "cm", "og_d", "gm")


def _decay_records(time: Any, roll: Any) -> Tuple[list[Any], list[Any]]:
    """The records as lists of float64 arrays: one pair of arrays, or lists of them."""
    several = isinstance(time, (list, tuple)) and len(time) > 0 and np.ndim(time[0]) == 1
    times = list(time) if several else [time]
    rolls = list(roll) if several else [roll]
    if len(times) != len(rolls):
        raise ValueError(f"{len(times)} time arrays but {len(rolls)} roll arrays")
    out_times: list[Any] = []
    out_rolls: list[Any] = []
    for index, (t, r) in enumerate(zip(times, rolls)):
        where = f" of record {index}" if several else ""
        t_array = _as_float_array("time" + where, t)
        r_array = _as_float_array("roll" + where, r)
        if t_array.ndim != 1 or r_array.ndim != 1 or t_array.shape != r_array.shape:
            raise ValueError(f"time and roll{where} must be one-dimensional and of one length "
                             f"(got shapes {t_array.shape} and {r_array.shape})")
        out_times.append(np.ascontiguousarray(t_array))
        out_rolls.append(np.ascontiguousarray(r_array))
    return out_times, out_rolls


def _decay_number(name: str, value: Any) -> float:
    """One of decay()'s numbers: TypeError for what is not a number (True, '1', an array);
    an int beyond a double's range is infinite, for the library's rule to refuse."""
    if isinstance(value, (int, np.integer)) and not isinstance(value, (bool, np.bool_)):
        try:
            return float(value)
        except OverflowError:
            return math.inf if value > 0 else -math.inf
    array = _as_float_array(name, value, wanted="a number")
    if array.ndim != 0:
        raise TypeError(f"{name} must be a number, not an array of shape {array.shape}")
    return float(array)


def decay(time: Any, roll: Any, *, radians: bool = False, min_amplitude: Number = 0.5,
          skip: int = 0, lpp: Optional[Number] = None, lpp_b: Optional[Number] = None,
          b_d: Optional[Number] = None, cb: Optional[Number] = None, cm: Optional[Number] = None,
          og_d: Optional[Number] = None, bk_length: Optional[Number] = None,
          bk_breadth: Optional[Number] = None, gm: Optional[Number] = None,
          rho: Optional[Number] = None, speed: Optional[Number] = None,
          froude: Optional[Number] = None) -> Dict[str, Any]:
    """The roll damping measured by roll decay tests of one condition, as rolldamp-decay
    computes it (ITTC 7.5-02-07-04.5, Rev. 01 2021, section 3.1; IMO MSC.1/Circ.1200, 4.6).

    time, roll      one record: arrays of the times [s] and the roll [deg] (radians with
                    ``radians=True``, a bool); or lists of such arrays, one per decay, fitted
                    together
    min_amplitude   extremes smaller than this are left out [deg], above 0 and below 180
    skip            the first half cycles of each record left out, a whole number from 0 to
                    1000000
    lpp ... og_d, bk_length, bk_breadth, gm, rho, speed, froude
                    the ship, named as for :func:`fit` (numbers; rho 1025 and speed 0 by
                    default; froude, the Froude number, instead of speed, not both): with lpp
                    to og_d and gm the result adds the dimensional damping and the method's
                    prediction; rho and the speed only with them

    Returns a dict with the names and values of rolldamp-decay's JSON but ``files``:
    natural_period [s], natural_frequency [rad/s], alpha [1/s], beta [1/rad], extinction_a,
    extinction_b [1/rad] of the equation fitted to the records; damped_period [s];
    per record: offset_deg, holding at offset_time_s and drifting at drift_deg_s, and
    noise_deg; r_squared; rms_residual_deg; amplitude_range_deg;
    extinction (the same coefficients through the extremes alone, and its points: record,
    mean_amplitude_deg, decrement_deg); extremes (per record: time, roll_deg, used);
    restoring, roll_inertia, critical_damping, linear_damping B1, quadratic_damping B2,
    comparison (roll_deg, B44, B44HAT, zeta, predicted_B44, predicted_B44HAT, ratio) and
    prediction (the method's fit at the measured period), all None without the ship;
    warnings (code, message) and units.

    Raises TypeError naming an argument of the wrong type (radians not a bool; a number
    that is not one: True, '1', an array) and for both speed and froude, and ValueError naming one that breaks
    rolldamp-decay's rules (min_amplitude, skip, the ship's values as for :func:`fit`; rho
    or the speed without the ship), or with the analysis's reason when it refuses the records
    (too few extremes, a growing amplitude, times not increasing, ...).
    """
    if not isinstance(radians, (bool, np.bool_)):
        raise TypeError(f"radians must be True or False, not {reprlib.repr(radians)}")
    numbers = {"min_amplitude": _decay_number("min_amplitude", min_amplitude),
               "skip": _decay_number("skip", skip)}
    _, is_froude = _speed_argument(speed, froude)  # refuses both
    speed_name = "froude" if is_froude else "speed"
    given = {"lpp": lpp, "lpp_b": lpp_b, "b_d": b_d, "cb": cb, "cm": cm, "og_d": og_d,
             "bk_length": bk_length, "bk_breadth": bk_breadth, "gm": gm, "rho": rho,
             speed_name: froude if is_froude else speed}
    numbers.update((name, _decay_number(name, value)) for name, value in given.items()
                   if value is not None)
    ship = None
    if any(value is not None for value in given.values()):
        missing = [name for name in _DECAY_SHIP if given[name] is None]
        if missing:
            named = ", ".join(name for name, value in given.items() if value is not None)
            raise ValueError(f"the ship needs {', '.join(missing)} as well (given {named})")
        _bilge_keel_arrays(bk_length, bk_breadth)  # both or neither
        particulars = [numbers.get(name, math.nan) for name in _ARGUMENTS[:10]]
        ship = (particulars, numbers.get(speed_name, 0.0), is_froude, numbers["gm"],
                numbers.get("rho", SEA_WATER_DENSITY))
    refusal = _core.decay_refusal(numbers["min_amplitude"], numbers["skip"], ship)
    if refusal is not None:
        name, reason = refusal
        typed = dict(given, min_amplitude=min_amplitude, skip=skip).get(name)
        shown = typed if isinstance(typed, (int, float)) else numbers.get(name)
        raise ValueError(f"{name} {reason} (got {reprlib.repr(shown)})")

    times, rolls = _decay_records(time, roll)
    if radians:
        rolls = [r * (180.0 / math.pi) for r in rolls]
    result = _core.decay(times, rolls, numbers["min_amplitude"], int(numbers["skip"]), ship)
    if isinstance(result, tuple):
        raise ValueError(result[1])
    return result


# After everything it takes from this module.
from ._response import SPECTRA, response  # noqa: E402
