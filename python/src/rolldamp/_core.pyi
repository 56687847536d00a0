# The compiled loop over the damping library; rolldamp/__init__.py is its public face.
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

from numpy.typing import ArrayLike

def damping(arrays: Sequence[ArrayLike], count: int, froude: bool) -> Dict[str, Any]:
    """Run the library on count cases. arrays: one per name of DAMPING_INPUTS (lpp, lpp_b,
    b_d, cb, cm, og_d, roll, period, bk_length, bk_breadth, rho, speed), each of count
    float64 values or one; the last holds the speed [m/s], or with froude the Froude
    number. Returns the float64 arrays named in RESULTS (breadth, draft [m], omega [rad/s],
    omegaHat, BFHAT, BWHAT, BEHAT, BBKHAT, B44HAT, B44 [N m s/rad], BLHAT); out_of_range,
    a uint8 bit mask per case in the order of VALIDITY_RANGES; and refusal: None or
    (index, keyword, reason) of the first case with a non-physical value, its keyword the
    Python one (froude for the speed given as a Froude number)."""

def warnings(arrays: Sequence[ArrayLike], count: int, froude: bool) -> List[str]:
    """rolldamp-sweep's warnings text of each case of damping()'s arrays (computed again);
    empty for a case the library refuses."""

def fit(particulars: Sequence[float], gm: float, natural_period: Optional[float], rho: float,
        fit_range: Tuple[float, float], amplitudes: Sequence[float], speed: float,
        froude: bool) -> Union[Dict[str, Any], Tuple[str, str]]:
    """The library's fit of one ship: a dict of its quantities, natural_period_estimated,
    fit_range_deg, amplitudes, warnings and axis, named as rolldamp-fit's JSON, and speed,
    the speed ahead [m/s] it ran at; or (keyword, reason) of the first input the library
    refuses, as the Python keyword. particulars: lpp, lpp_b, b_d, cb, cm, og_d, roll, period,
    bk_length, bk_breadth (roll and period unread; NaN in both bilge keel ratios: no bilge
    keels); speed [m/s], or with froude a Froude number."""

# The library's table of inputs: (tools' name, Python keyword, unit, description, optional);
# the unit is empty for a ratio.
INPUTS: List[Tuple[str, str, str, str, bool]]
DAMPING_INPUTS: Tuple[str, ...]  # the Python keywords of damping()'s arrays, in order
RESULTS: List[Tuple[str, str, str]]  # (name, unit, meaning) of damping()'s result arrays

def decay(times: Sequence[ArrayLike], rolls: Sequence[ArrayLike], min_amplitude: float, skip: int,
          ship: Optional[Tuple[Sequence[float], float, bool, float, float]]
          ) -> Union[Dict[str, Any], Tuple[str, str]]:
    """The library's roll decay analysis of one condition: times [s] and rolls [deg], one
    array each per record; ship: None or (particulars as for fit, speed, froude, gm, rho),
    the speed in m/s or, with froude, a Froude number. Returns the dict of rolldamp-decay's
    JSON (without files), or (code, message) of its refusal."""

def decay_refusal(min_amplitude: float, skip: float,
                  ship: Optional[Tuple[Sequence[float], float, bool, float, float]]
                  ) -> Optional[Tuple[str, str]]:
    """The first of decay's arguments that breaks its rule, as rolldamp-decay checks its
    options: (keyword, reason) of the library, or None. skip as a number (a fraction or a
    count beyond an int breaks the rule); ship as for decay."""

WARNINGS_KEY: str  # the key of a result's warnings, as the tools' JSON names it
VALIDITY_RANGES: List[Tuple[str, float, float]]  # (name, lower, upper), inclusive
GRAVITY: float  # [m/s^2]
SEA_WATER_DENSITY: float  # [kg/m^3]
TWO_PI: float
METHOD_DIGITS: int
GUARANTEED_DIGITS: int

# The roll response's ship: (particulars as for fit, speed [m/s] or a Froude number, whether
# it is one, gm, natural_period or None, rho, wave_slope_coefficient or None, (B1, B2) or
# None for the method's damping).
_Ship = Tuple[Sequence[float], float, bool, float, Optional[float], float, Optional[float],
              Optional[Tuple[float, float]]]

def response_regular(ship: _Ship, periods: ArrayLike, values: ArrayLike, by_steepness: bool,
                     heights: Optional[ArrayLike]) -> Union[Dict[str, Any], Tuple[str, str, int]]:
    """The roll in regular waves, one row per case of the arrays (periods [s]; wave heights
    [m] or, by_steepness, steepnesses; heights above the roll axis [m] or None). Returns the
    dict of the rows' columns and the ship's numbers, or (keyword, reason, index) of the
    first refusal."""

def response_sea_state(ship: _Ship, hs: float, period: float, by_peak_period: bool,
                       spectrum: str, gamma: float, duration: float,
                       max_frequency: Optional[float],
                       roll_limit: Optional[float], height: Optional[float], simulate: bool,
                       seed: int, realisations: int
                       ) -> Union[Dict[str, Any], Tuple[str, str, int]]:
    """The roll in one sea state (period Tz, or Tp with by_peak_period). Returns the dict of
    the sea state's JSON, or (keyword, reason, -1) of the first refusal."""

def response_scatter(ship: _Ship, hs: ArrayLike, tz: ArrayLike, occurrences: ArrayLike,
                     spectrum: str, gamma: float, duration: float,
                     max_frequency: Optional[float], roll_limit: Optional[float],
                     height: Optional[float], simulate: bool, seed: int, realisations: int
                     ) -> Union[Dict[str, Any], Tuple[str, str, int]]:
    """The roll in every sea state of a scatter table (one row per case of the arrays hs
    [m], tz [s] and occurrences). Returns the dict of the scatter table's JSON, or (keyword,
    reason, index) of the first refusal, -1 for a value not of a row."""

# The library's table of the response's inputs: (tools' name, Python keyword, unit,
# description); the unit is empty for a ratio or a count.
RESPONSE_INPUTS: List[Tuple[str, str, str, str]]
SPECTRA: List[str]  # the names of the wave spectra
DEFAULT_SPECTRUM: str
JONSWAP: str  # the name of the spectrum that takes gamma
DEFAULT_GAMMA: float
DEFAULT_DURATION: float  # [s]
DEFAULT_REALISATIONS: int
DEFAULT_SEED: int
