"""The README's Python example runs as shown and draws its chart."""

import os
import re
import subprocess
import sys

import pytest

from conftest import PROJECT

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
