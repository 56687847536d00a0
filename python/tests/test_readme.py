"""The Python examples of README.md and of the pages in docs/ run as shown, with the
installed package: every `pycon` block is run as a doctest, and every Python file a page
gives (a `python` block after `<!-- file: NAME.py -->`) is run as a script, and the charts
it saves must be pictures. Each example also checks under strict mypy with the package's
own types."""

import doctest
import os
import re
import subprocess
import sys

import pytest

from conftest import PROJECT, mypy

sys.path.insert(0, str(PROJECT / "tests"))
from readme_examples import blocks  # noqa: E402  (how the pages mark examples, in one place)

PAGES = [PROJECT / "README.md", *sorted((PROJECT / "docs").glob("*.md"))]


def page_examples():
    """(where, info, file name or None, body) of every Python example of the pages."""
    found = []
    for page in PAGES:
        for line, info, marker, body in blocks(page.read_text(encoding="utf-8")):
            where = f"{page.relative_to(PROJECT)}:{line}"
            if info == "pycon":
                found.append((where, info, None, body))
            elif info == "python" and marker and marker[0] == "file":
                found.append((where, info, marker[1], body))
    return found


EXAMPLES = page_examples()


def test_the_readme_has_a_python_example():
    assert any(where.startswith("README.md:") for where, info, _, _ in EXAMPLES if info == "pycon")


@pytest.mark.parametrize("where, body", [(where, body) for where, info, _, body in EXAMPLES
                                         if info == "pycon"])
def test_a_session_prints_what_the_page_shows(where, body, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    session = doctest.DocTestParser().get_doctest(body, {}, where, where, 0)
    runner = doctest.DocTestRunner()
    report = []
    runner.run(session, out=report.append)
    assert runner.failures == 0, "".join(report)


@pytest.mark.parametrize("where, name, body", [(where, name, body) for where, info, name, body
                                               in EXAMPLES if info == "python"])
def test_a_script_runs_and_saves_its_charts(where, name, body, tmp_path):
    if "matplotlib" in body:
        pytest.importorskip("matplotlib")
    (tmp_path / name).write_text(body)
    environment = dict(os.environ, MPLBACKEND="Agg", MPLCONFIGDIR=str(tmp_path / "mpl"))
    subprocess.run([sys.executable, name], cwd=tmp_path, env=environment, check=True, timeout=120)
    for chart in re.findall(r"savefig\(\s*[\"']([^\"']+\.png)[\"']", body):
        picture = (tmp_path / chart).read_bytes()
        assert picture.startswith(b"\x89PNG\r\n\x1a\n"), f"{where}: {chart} is not a PNG"
        assert len(picture) > 10_000, f"{where}: {chart} is nearly empty"


def session_code(body):
    """The statements of a doctest session, as a module mypy can read."""
    lines = [line[4:] for line in body.splitlines() if line.startswith((">>> ", "... "))]
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("where, info, name, body", EXAMPLES)
def test_an_example_checks_under_strict_mypy_with_the_packages_types(where, info, name, body,
                                                                     tmp_path):
    source = body if info == "python" else session_code(body)
    (tmp_path / "example.py").write_text(source)
    # matplotlib may ship no type information, which is not the example's fault; rolldamp
    # must ship its own (py.typed and the stubs), or mypy reports the import.
    (tmp_path / "mypy.ini").write_text(
        "[mypy]\n[mypy-matplotlib.*]\nignore_missing_imports = True\n")
    checked = mypy("mypy", "--strict", "--config-file", "mypy.ini", "--cache-dir",
                   str(tmp_path / "cache"), "example.py", cwd=tmp_path)
    assert checked.returncode == 0, f"{where}:\n" + checked.stdout + checked.stderr
