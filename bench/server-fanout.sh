#!/usr/bin/env bash
# One event published to 1,000 connected WebSockets: time from publish until the last socket
# has it (median and worst of several rounds), with the server in the benchmark's process.
#   bench/server-fanout.sh [sockets] [rounds]
# Builds the benchmark program (target orvanta_server_fanout_bench) in build/ or $ORVANTA_BUILD_DIR.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ORVANTA_BUILD_DIR:-$ROOT/build}
[[ -f "$BUILD/build.ninja" ]] || { echo "configure the C++ build in $BUILD first" >&2; exit 1; }
ninja -C "$BUILD" --quiet orvanta_server_fanout_bench
ulimit -n 8192 2>/dev/null || true
"$BUILD/bin/orvanta_server_fanout_bench" "${1:-1000}" "${2:-20}"
