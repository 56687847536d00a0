# The extension compiles the damping library's own sources with the flags of the C++ build
# (C++20, strict IEEE arithmetic: no fused multiply-add, no fast-math), so that the package
# returns the library's doubles bit for bit. It is built from the project's checkout: the
# library lives beside this folder, in ../damping.
import atexit
import shutil
import tempfile
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup

here = Path(__file__).resolve().parent
library = here.parent / "damping"
if not (library / "include" / "rolldamp" / "damping.h").is_file():
    raise SystemExit(f"the damping library was not found in {library}: "
                     "build the package from the rolldamp project folder (pip install ./python)")

# setuptools takes paths relative to this folder only.
sources = ["src/core.cpp"] + sorted(f"../damping/{path.name}" for path in library.glob("*.cpp"))

scratch = tempfile.mkdtemp(prefix="rolldamp-build-")
atexit.register(shutil.rmtree, scratch, ignore_errors=True)

setup(
    ext_modules=[
        Pybind11Extension(
            "rolldamp._core",
            sources,
            include_dirs=["../damping/include", "../damping"],
            cxx_std=20,
            extra_compile_args=["-ffp-contract=off", "-fno-fast-math"],
        )
    ],
    # Each build starts afresh in a folder of its own, so that no object file of an earlier
    # build is reused (setuptools would not notice a changed library header) and the
    # checkout stays as it was, whoever builds.
    options={"build": {"build_base": scratch}, "egg_info": {"egg_base": scratch},
             "build_ext": {"force": True}},
)
