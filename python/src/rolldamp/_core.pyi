# The compiled loop over the damping library; rolldamp/__init__.py is its public face.
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

from numpy.typing import ArrayLike

def damping(arrays: Sequence[ArrayLike], count: int) -> Dict[str, Any]:
    """Run the library on count cases. arrays: lpp, lpp_b, b_d, cb, cm, og_d, roll, period,
    bk_length, bk_breadth, rho, each of count float64 values or one. Returns the float64
    arrays breadth, draft [m], omega [rad/s], omegaHat, BFHAT, BWHAT, BEHAT, BBKHAT, B44HAT,
    B44 [N m s/rad]; out_of_range, a uint8 bit mask per case in the order of
    VALIDITY_RANGES; and refusal: None or (index, name, reason) of the first case with a
    non-physical value, its name that of rolldamp-sweep's option."""

def fit(particulars: Sequence[float], gm: float, natural_period: Optional[float], rho: float,
        fit_range: Tuple[float, float],
        amplitudes: Sequence[float]) -> Union[Dict[str, Any], Tuple[str, str]]:
    """The library's fit of one ship: a dict of its quantities, natural_period_estimated,
    fit_range_deg, amplitudes, warnings and axis, named as rolldamp-fit's JSON; or
    (name, reason) of the first input the library refuses, named as rolldamp-fit's option.
    particulars: lpp, lpp_b, b_d, cb, cm, og_d, roll, period, bk_length, bk_breadth (roll
    and period unread; NaN in both bilge keel ratios: no bilge keels)."""

def decay(times: Sequence[ArrayLike], rolls: Sequence[ArrayLike], min_amplitude: float, skip: int,
          ship: Optional[Tuple[Sequence[float], float, float, float]]
          ) -> Union[Dict[str, Any], Tuple[str, str]]:
    """The library's roll decay analysis of one condition: times [s] and rolls [deg], one
    array each per record; ship: None or (particulars as for fit, speed, gm, rho). Returns
    the dict of rolldamp-decay's JSON (without files), or (code, message) of its refusal."""

FIT_UNITS: Dict[str, str]  # quantity or table column -> unit, "1" for a pure number
VALIDITY_RANGES: List[Tuple[str, float, float]]  # (name, lower, upper), inclusive
GRAVITY: float  # [m/s^2]
SEA_WATER_DENSITY: float  # [kg/m^3]
TWO_PI: float
METHOD_DIGITS: int
GUARANTEED_DIGITS: int
