#!/usr/bin/env bash
# Builds every preset and runs every test: the native build, the native build
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build
# with its unit tests, INI probe and end-to-end scenarios under Wine; then a
# short run of every fuzz target (20 seconds each), and a check that the
# benchmark runs to its end (it times nothing here), and a small logon storm
# (bench/storm/run.sh --quick: every program ready, every chain ends with
# status 0; it asserts no times). The native tests include
# the Linux release package and the Debian package, built in a Debian 11 root
# (scripts/bullseye.sh; made with debootstrap the first time), the .deb
# checked by lintian and installed in Debian 11 and 12 roots; the Windows
# tests include the installer (.msi, built with wixl) under Wine.
# Installs g++, CMake, GoogleTest, mingw-w64, Wine, clang, hyperfine,
# debootstrap and the other tools when they are missing;
# a tool that cannot be had fails the run, it is never skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/tools.sh
ensure_tools tests windows bench fuzz release

# Each workflow configures, builds and tests its preset. native goes first:
# the windows tests run its end-to-end driver, build/native/tests/ordovan_e2e.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
for preset in native sanitize windows; do
  echo "== $preset =="
  cmake --workflow --preset "$preset"
done

echo "== fuzzing, 20 seconds per target =="
bash scripts/fuzz.sh 20

echo "== benchmark, quick =="
bash bench/run.sh --quick

echo "== logon storm, quick =="
bash bench/storm/run.sh --quick
