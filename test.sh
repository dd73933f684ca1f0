#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine, checks the formatting, builds both presets and
# runs every test, then builds the fuzz targets and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/install-deps.sh --checks

format=0
./scripts/check-format.sh || format=1

for preset in default asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

cmake --preset fuzz
cmake --build --preset fuzz
./scripts/run-fuzz.sh 5

if [ "$format" -ne 0 ]; then
    echo "the formatting check failed (see the files named above)" >&2
    exit 1
fi
