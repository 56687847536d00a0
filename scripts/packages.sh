# The Debian packages each part of the work needs; sourced by the scripts beside it.
BUILD_PACKAGES=(g++ cmake ninja-build libcli11-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev librsvg2-bin libxml2-utils util-linux)
BENCH_PACKAGES=(libbenchmark-dev)
HARDENING_PACKAGES=(clang libclang-rt-14-dev)
