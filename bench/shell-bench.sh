#!/usr/bin/env bash
# Desktop shell figures (see shell-figures.bench-run.ts). Needs a build: ./orvanta test or
# ninja -C build. ORVANTA_SHELL_BIN and ORVANTA_BARE_BIN pick other binaries; ORVANTA_BENCH_RUNS
# the number of cold starts (7).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT/e2e"
exec npx vitest run --config ../bench/shell-vitest.config.ts --reporter=default --silent=false
