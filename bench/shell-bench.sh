#!/usr/bin/env bash
# Desktop shell figures (see shell-figures.bench-run.ts). Needs a build: ./orvanta test or
# ninja -C build. ORVANTA_SHELL_BIN and ORVANTA_BARE_BIN pick other binaries; ORVANTA_BENCH_RUNS
# the number of cold starts (7). `--offline` runs it with the network unreachable: in a network
# namespace of its own whose only interface is the loopback. Other arguments go to vitest
# (`-t "cold start"` for the start-up figures alone).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ ${1:-} == --offline ]]; then
  shift
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(--map-root-user)
  exec unshare --net "${as_root[@]}" sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
cd "$ROOT/e2e"
exec npx vitest run --config ../bench/shell-vitest.config.ts --reporter=default --silent=false "$@"
