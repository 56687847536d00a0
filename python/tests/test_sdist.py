"""The source distribution, built as a release would build it, installs with pip in a fresh
virtual environment away from the checkout, and computes the checkout's doubles."""

import json
import subprocess
import sys
import tarfile

import rolldamp

from conftest import PROJECT

# A few results of damping and fit, every double written exactly (float.hex). Run by the
# package of the checkout here and by the one installed from the sdist elsewhere.
RESULTS = """
import json, sys
import rolldamp

ship = dict(lpp=100.0, lpp_b=6.0, b_d=3.0, cb=0.7, cm=0.95, og_d=-0.3)
d = rolldamp.damping(**ship, roll=[5.0, 10.0, 30.0], period=[[8.0], [12.5]],
                     bk_length=[0.25, 0.25, None], bk_breadth=[0.025, 0.03, None])
results = {name: [value.hex() for value in getattr(d, name).ravel().tolist()]
           for name in ("BFHAT", "BWHAT", "BEHAT", "BBKHAT", "B44HAT", "B44", "omegaHat")}
fit = rolldamp.fit(**ship, gm=1.5, bk_length=0.25, bk_breadth=0.025)
results["fit"] = [fit[name].hex() for name in ("natural_period", "linear_damping",
                                                "quadratic_damping", "extinction_b")]
results["table"] = [row["zeta"].hex() for row in fit["amplitudes"]]
results["module"] = rolldamp.__file__
json.dump(results, sys.stdout)
"""


def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, timeout=900, **options)
    assert done.returncode == 0, f"{command}:\n{done.stdout}\n{done.stderr}"
    return done.stdout


def test_the_sdist_installed_in_a_fresh_venv_gives_the_checkouts_doubles(tmp_path):
    dist = tmp_path / "dist"
    run([sys.executable, "-m", "build", "--sdist", "--no-isolation", "--outdir", str(dist),
         str(PROJECT / "python")])
    [sdist] = dist.glob("rolldamp-*.tar.gz")
    with tarfile.open(sdist) as archive:
        names = archive.getnames()
    top = names[0].split("/")[0]
    assert all(name == top or name.startswith(top + "/") for name in names), names

    # pip from a folder with nothing but the tarball, into a venv of the system's Python.
    folder = tmp_path / "empty"
    folder.mkdir()
    sdist = sdist.rename(folder / sdist.name)
    venv = tmp_path / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)])
    python = venv / "bin" / "python"
    run([python, "-m", "pip", "install", "--no-build-isolation", "--no-cache-dir",
         "--disable-pip-version-check", "--quiet", sdist.name], cwd=folder)

    installed = json.loads(run([python, "-c", RESULTS], cwd=folder))
    checkout = json.loads(run([sys.executable, "-c", RESULTS], cwd=tmp_path))
    assert installed.pop("module").startswith(str(venv))
    assert checkout.pop("module") == rolldamp.__file__
    assert installed == checkout
