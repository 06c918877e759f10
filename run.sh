#!/usr/bin/env bash
# Builds Quintra (release) and starts it with the files named as arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTRA_TESTS=OFF >/dev/null
cmake --build build/release --target quintra
exec build/release/src/quintra "$@"
