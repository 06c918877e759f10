#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTRA_SANITIZE=ON -DQUINTRA_TESTS=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL for the build (cmake reads it itself),
# CTEST_PARALLEL_LEVEL for the tests, else one per core.
ctest --test-dir build/test --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
