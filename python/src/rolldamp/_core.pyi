# The compiled loop over the damping library; rolldamp/__init__.py is its public face.
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy as np

def damping(arrays: Sequence[np.ndarray], count: int) -> Dict[str, Any]:
    """Run the library on count cases. arrays: lpp, lpp_b, b_d, cb, cm, og_d, roll, period,
    bk_length, bk_breadth, rho, each of count float64 values or one. Returns the float64
    arrays breadth, draft [m], omega [rad/s], omegaHat, BFHAT, BWHAT, BEHAT, BBKHAT, B44HAT,
    B44 [N m s/rad]; out_of_range, a uint8 bit mask per case in the order of
    VALIDITY_RANGES; and refusal: None or (index, name, reason) of the first case with a
    non-physical value, its name that of rolldamp-sweep's option."""

VALIDITY_RANGES: List[Tuple[str, float, float]]
GRAVITY: float  # [m/s^2]
SEA_WATER_DENSITY: float  # [kg/m^3]
TWO_PI: float
METHOD_DIGITS: int
GUARANTEED_DIGITS: int
