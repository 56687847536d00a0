"""The ships the tests name; where the tests find the C++ programs they compare the package
with: the build tree of scripts/test by default, or the paths in ROLLDAMP_LIBRARY_REFERENCE
and ROLLDAMP_SWEEP; and how they run mypy."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

PROJECT = Path(__file__).resolve().parents[2]

# The method's reference hull, the ship of its published figures, with bilge keels.
REFERENCE_HULL = dict(lpp=100.0, lpp_b=6.0, b_d=3.0, cb=0.7, cm=0.95, og_d=-0.3, roll=10.0,
                      period=10.0, bk_length=0.25, bk_breadth=0.025)
# The worked example's ship, of the README and of the method program's complete run.
WORKED_EXAMPLE_SHIP = dict(lpp=150.0, lpp_b=6.5, b_d=3.2, cb=0.65, cm=0.98, og_d=-0.2,
                           roll=10.0, period=12.0, bk_length=0.25, bk_breadth=0.02)


def without(ship, *names):
    """The ship without the named arguments, for a function that takes or sets them itself."""
    return {name: value for name, value in ship.items() if name not in names}


def built_program(variable: str, default: str) -> Path:
    given = os.environ.get(variable)
    path = Path(given) if given else PROJECT / "build-test" / default
    if not path.is_file():
        if given:
            pytest.fail(f"{variable}={given}: no such program")
        pytest.skip(f"{path} is not built (scripts/test builds it), or set {variable}")
    return path


@pytest.fixture(scope="session")
def library_reference() -> Path:
    return built_program("ROLLDAMP_LIBRARY_REFERENCE", "python/library_reference")


@pytest.fixture(scope="session")
def sweep() -> Path:
    return built_program("ROLLDAMP_SWEEP", "sweep/rolldamp-sweep")


@pytest.fixture(scope="session")
def fit_program() -> Path:
    return built_program("ROLLDAMP_FIT", "fit/rolldamp-fit")


@pytest.fixture(scope="session")
def decay_program() -> Path:
    return built_program("ROLLDAMP_DECAY", "decay/rolldamp-decay")


def mypy(tool, *arguments, cwd):
    """mypy's tool (mypy, mypy.stubtest) on this interpreter, so that it checks the package
    as it is installed here."""
    return subprocess.run([sys.executable, "-m", tool, *arguments], cwd=cwd,
                          capture_output=True, text=True, timeout=600)


@pytest.fixture(scope="session")
def response_program() -> Path:
    return built_program("ROLLDAMP_RESPONSE", "response/rolldamp-response")
