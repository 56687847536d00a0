"""Where the tests find the C++ programs they compare the package with: the build tree of
scripts/test by default, or the paths in ROLLDAMP_LIBRARY_REFERENCE and ROLLDAMP_SWEEP; and
how they run mypy."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

PROJECT = Path(__file__).resolve().parents[2]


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
