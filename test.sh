#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine, builds both presets and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/install-deps.sh

for preset in default asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
