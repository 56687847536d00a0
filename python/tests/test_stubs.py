"""The package's type information as a user's type checker sees it installed: stubs that
parse, that name what the compiled module has, and a package that checks under mypy."""

import ast
from pathlib import Path

import rolldamp

from conftest import PROJECT, mypy

INSTALLED = Path(rolldamp.__file__).parent


def test_every_shipped_stub_parses():
    shipped = sorted(INSTALLED.glob("*.pyi"))
    written = sorted((PROJECT / "python" / "src" / "rolldamp").glob("*.pyi"))
    assert [stub.name for stub in shipped] == [stub.name for stub in written] != []
    for stub in shipped:
        ast.parse(stub.read_text(encoding="utf-8"), filename=str(stub))


def test_the_stubs_match_the_compiled_module(tmp_path):
    # stubtest imports rolldamp._core and reports any name or type the stubs lack or invent.
    checked = mypy("mypy.stubtest", "rolldamp._core", cwd=tmp_path)
    assert checked.returncode == 0, checked.stdout + checked.stderr


def test_the_installed_package_checks_under_strict_mypy(tmp_path):
    checked = mypy("mypy", "--strict", "--cache-dir", str(tmp_path / "cache"), "-p", "rolldamp",
                   cwd=tmp_path)
    assert checked.returncode == 0, checked.stdout + checked.stderr
