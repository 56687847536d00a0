# The Debian packages each part of the work needs; sourced by the scripts beside it.
BUILD_PACKAGES=(g++ cmake ninja-build libcli11-dev libfmt-dev nlohmann-json3-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev librsvg2-bin libxml2-utils util-linux
               libboost-dev)  # Boost.Odeint: decay_test's reference integrator
BENCH_PACKAGES=(libbenchmark-dev)
HARDENING_PACKAGES=(clang libclang-rt-14-dev)
# luit converts between a UTF-8 terminal and the dialogue's Shift_JIS. Bookworm ships it
# in x11-utils (its own luit package conflicts with that one); it needs the X11 encodings.
TERMINAL_PACKAGES=(x11-utils xfonts-encodings)
SWEEP_BENCH_PACKAGES=(time)  # scripts/bench-sweep: /usr/bin/time for peak memory
# The Python package: built by pip in a virtual environment made from Debian's Python.
PYTHON_PACKAGES=(g++ python3-dev python3-venv python3-pip python3-wheel python3-setuptools
                 python3-pybind11 python3-numpy)
# python3-build makes the source distribution the tests install; mypy checks the stubs;
# scipy's solve_ivp makes the decay records the package and rolldamp-decay are compared on.
PYTHON_TEST_PACKAGES=(python3-pytest python3-xarray python3-matplotlib python3-build python3-mypy
                      python3-scipy)
# The web calculator: the compiler to WebAssembly, fmt's headers, and for its tests a
# browser and node with npm (web/package.json).
WEB_PACKAGES=(emscripten libfmt-dev python3)
WEB_TEST_PACKAGES=(chromium nodejs)
