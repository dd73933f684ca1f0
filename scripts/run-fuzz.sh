#!/usr/bin/env bash
# Runs each fuzz target of the fuzz preset for a few seconds on a copy of its seed corpus, so that new
# inputs do not land in the repository. An input that breaks a target is kept in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"

failed=()
for corpus in fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    work="$(mktemp -d)"
    artifacts="build/fuzz/artifacts/$name"
    mkdir -p "$artifacts"
    cp -r "$corpus". "$work"
    echo "fuzzing $name for ${seconds}s"
    if ! "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 \
         -artifact_prefix="$artifacts/" "$work" >"$work.log" 2>&1; then
        tail -n 30 "$work.log" >&2
        failed+=("$name")
    fi
    rm -rf "$work" "$work.log"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that failed: ${failed[*]} (inputs in build/fuzz/artifacts)" >&2
    exit 1
fi
