#!/usr/bin/env bash
# Checks every C++ source against .clang-format and names the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."

differ="$(find src tests tools bench fuzz -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
              -print0 |
          xargs -0 -n 1 -P "$(nproc)" sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ |
          sort)"

if [ -n "$differ" ]; then
    echo "These files differ from .clang-format (clang-format -i FILE shows the change):" >&2
    echo "$differ" | sed 's/^/  /' >&2
    exit 1
fi
