#!/bin/bash
# Installs what is missing, builds, and runs every test: the unit,
# integration and fuzz tests, then the end-to-end tests under Xvfb, then the
# unit, integration and fuzz tests again in an AddressSanitizer and
# UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs" -LE e2e)
# The end-to-end tests measure the real frame rate: one at a time.
(cd build && ctest --output-on-failure -L e2e)

scripts/build.sh build-asan -DOV_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE e2e)
