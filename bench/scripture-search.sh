#!/usr/bin/env bash
# Verse search over every imported Bible version: p50 and p99 for a very common, a common and a
# rare word, 20 results, by rank and in Bible order, on SQLite and PostgreSQL.
#   bench/scripture-search.sh [rounds]
# Builds the benchmark program (target orvanta_scripture_search_bench) in build/ or $ORVANTA_BUILD_DIR.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ORVANTA_BUILD_DIR:-$ROOT/build}
[[ -f "$BUILD/build.ninja" ]] || { echo "configure the C++ build in $BUILD first" >&2; exit 1; }
ninja -C "$BUILD" --quiet orvanta_scripture_search_bench
WORK=$(mktemp -d)
chmod 755 "$WORK"  # a PostgreSQL cluster under it runs as its own user
trap '"$ROOT/server/tests/scripts/postgres-cluster.sh" stop "$WORK/pg" >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

echo "== sqlite"
"$BUILD/bin/orvanta_scripture_search_bench" "$WORK" "" "${1:-100}"
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  echo "== postgresql"
  "$BUILD/bin/orvanta_scripture_search_bench" "$WORK" "$url" "${1:-100}"
else
  echo "== postgresql: skipped (no cluster could be started)"
fi
