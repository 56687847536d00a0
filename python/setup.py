# The extension compiles the damping library's own sources with the library's own standard
# and strict arithmetic, as damping/library.txt gives them to every build, so that the
# package returns the library's doubles bit for bit. In the project's checkout the library
# lives beside this folder, in ../damping; a source distribution carries a copy of it in
# damping/, since it is built away from the checkout.
import atexit
import shutil
import tempfile
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension
from setuptools import setup
from setuptools.command.sdist import sdist

here = Path(__file__).resolve().parent
# setuptools takes paths relative to this folder only.
LIBRARY_FOLDERS = ("damping", "../damping")
library_folder = next((folder for folder in LIBRARY_FOLDERS
                       if (here / folder / "library.txt").is_file()), None)
if library_folder is None:
    raise SystemExit(f"the damping library was not found in {here / '..' / 'damping'}: build "
                     "the package from the rolldamp project folder (pip install ./python) or "
                     "from its source distribution")


def library_description(path: Path) -> dict:
    """library.txt: key -> its words."""
    fields = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        key, colon, words = line.partition(":")
        if not colon:
            raise SystemExit(f"{path}:{number}: not a line 'key: words': {line!r}")
        fields[key.strip()] = words.split()
    return fields


library = library_description(here / library_folder / "library.txt")


class SdistWithLibrary(sdist):
    """The source distribution with the library's folder as damping/, less its CMake files."""

    def make_release_tree(self, base_dir, files):
        # The extension's sources in ../damping come in the copy, not as paths outside.
        super().make_release_tree(base_dir, [name for name in files
                                             if not name.startswith("../")])
        copy = Path(base_dir) / "damping"
        if copy.exists():
            shutil.rmtree(copy)
        shutil.copytree(here / library_folder, copy,
                        ignore=shutil.ignore_patterns("CMakeLists.txt", "*.cmake"))


scratch = tempfile.mkdtemp(prefix="rolldamp-build-")
atexit.register(shutil.rmtree, scratch, ignore_errors=True)

setup(
    ext_modules=[
        Pybind11Extension(
            "rolldamp._core",
            ["src/core.cpp", "src/response.cpp"] + [f"{library_folder}/{name}" for name in library["sources"]],
            include_dirs=[f"{library_folder}/{name}" for name in library["include-dirs"]],
            cxx_std=int(library["cxx-standard"][0]),
            extra_compile_args=library["compile-options"],
        )
    ],
    cmdclass={"sdist": SdistWithLibrary},
    # Each build starts afresh in a folder of its own, so that no object file of an earlier
    # build is reused (setuptools would not notice a changed library header) and the
    # checkout stays as it was, whoever builds.
    options={"build": {"build_base": scratch}, "egg_info": {"egg_base": scratch},
             "build_ext": {"force": True}},
)
