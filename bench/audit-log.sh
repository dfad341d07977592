#!/usr/bin/env bash
# The audit log with 1,000,000 entries: write throughput and size, then p50 and p99 of the first
# and a deep page (everything, one organization, filtered by action), on SQLite and PostgreSQL.
#   bench/audit-log.sh [entries] [rounds]
# Builds the benchmark program (target orvanta_audit_log_bench) in build/ or $ORVANTA_BUILD_DIR.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ORVANTA_BUILD_DIR:-$ROOT/build}
[[ -f "$BUILD/build.ninja" ]] || { echo "configure the C++ build in $BUILD first" >&2; exit 1; }
ninja -C "$BUILD" --quiet orvanta_audit_log_bench
WORK=$(mktemp -d)
chmod 755 "$WORK"  # a PostgreSQL cluster under it runs as its own user
trap '"$ROOT/server/tests/scripts/postgres-cluster.sh" stop "$WORK/pg" >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

echo "== sqlite"
"$BUILD/bin/orvanta_audit_log_bench" "$WORK" "" "${1:-1000000}" "${2:-50}"
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  echo "== postgresql"
  "$BUILD/bin/orvanta_audit_log_bench" "$WORK" "$url" "${1:-1000000}" "${2:-50}"
else
  echo "== postgresql: skipped (no cluster could be started)"
fi
