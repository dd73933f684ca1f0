#!/usr/bin/env bash
# Installs what is missing, builds the console front end and the stand-in server, starts the server on a
# free loopback port and opens the front end on it. Arguments go to the front end:
#   ./run.sh                                  the prompt
#   ./run.sh --script data/demo/tour.script   the demo tour
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/install-deps.sh

cmake --preset default
cmake --build --preset default --target brivanta brivanta-standin

work="$(mktemp -d)"
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT

build/default/tools/standin-server/brivanta-standin --port 0 --port-file "$work/port" --data data/demo \
    >"$work/server.out" 2>"$work/server.log" &
server_pid=$!

for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
        cat "$work/server.log" >&2
        echo "run.sh: the stand-in server did not start" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$work/port" ]; then
    echo "run.sh: the stand-in server did not report its port within 10 s" >&2
    exit 1
fi
port="$(cat "$work/port")"
base="http://127.0.0.1:$port"

# The app-private data folder (messages files, downloads) stays in the build tree.
data_dir="build/default/run-data"
build/default/src/brivanta --api "$base" --assets "$base/uploads" --data-dir "$data_dir" \
    --set model_service_base="$base/model-service" --set directions_base="$base/directions/json" \
    --set walking_directions_base="$base/walking/directions/v5/mapbox/walking" "$@"
