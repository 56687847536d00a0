"""The README's Python example runs as shown, draws its chart and checks under mypy."""

import os
import re
import subprocess
import sys

import pytest

from conftest import PROJECT, mypy

pytest.importorskip("matplotlib")


def readme_python_example():
    text = (PROJECT / "README.md").read_text(encoding="utf-8")
    found = re.search(r"^<!-- file: plot_damping.py -->\n```python\n(.*?)^```$", text,
                      re.MULTILINE | re.DOTALL)
    assert found, "README.md has no python block after <!-- file: plot_damping.py -->"
    return found.group(1)


def test_the_readme_example_draws_the_components_against_the_period(tmp_path):
    example = readme_python_example()
    (tmp_path / "plot_damping.py").write_text(example)
    environment = dict(os.environ, MPLBACKEND="Agg", MPLCONFIGDIR=str(tmp_path / "mpl"))
    subprocess.run([sys.executable, "plot_damping.py"], cwd=tmp_path, env=environment,
                   check=True, timeout=120)
    chart = (tmp_path / "damping.png").read_bytes()
    assert chart.startswith(b"\x89PNG\r\n\x1a\n")
    assert len(chart) > 10_000


def test_the_readme_example_checks_under_strict_mypy_with_the_packages_types(tmp_path):
    (tmp_path / "plot_damping.py").write_text(readme_python_example())
    # matplotlib may ship no type information, which is not the example's fault; rolldamp
    # must ship its own (py.typed and the stubs), or mypy reports the import.
    (tmp_path / "mypy.ini").write_text(
        "[mypy]\n[mypy-matplotlib.*]\nignore_missing_imports = True\n")
    checked = mypy("mypy", "--strict", "--config-file", "mypy.ini", "--cache-dir",
                   str(tmp_path / "cache"), "plot_damping.py", cwd=tmp_path)
    assert checked.returncode == 0, checked.stdout + checked.stderr
