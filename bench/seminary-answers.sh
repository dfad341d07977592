#!/usr/bin/env bash
# Offline answers of the AI assistant with 200 lessons and the whole Bible (every version
# imported): p50 and p99 of finding the passages and writing the answer, for a question naming a
# passage, questions about the lessons' subjects, a rare word and one that finds nothing, on
# SQLite and PostgreSQL.
#   bench/seminary-answers.sh [rounds]
# Builds the benchmark program (target orvanta_seminary_bench) in build/ or $ORVANTA_BUILD_DIR.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ORVANTA_BUILD_DIR:-$ROOT/build}
[[ -f "$BUILD/build.ninja" ]] || { echo "configure the C++ build in $BUILD first" >&2; exit 1; }
ninja -C "$BUILD" --quiet orvanta_seminary_bench
WORK=$(mktemp -d)
chmod 755 "$WORK"  # a PostgreSQL cluster under it runs as its own user
trap '"$ROOT/server/tests/scripts/postgres-cluster.sh" stop "$WORK/pg" >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

echo "== sqlite"
mkdir "$WORK/sqlite"
"$BUILD/bin/orvanta_seminary_bench" answers "$WORK/sqlite" "" "${1:-200}"
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  echo "== postgresql"
  "$BUILD/bin/orvanta_seminary_bench" answers "$WORK" "$url" "${1:-200}"
else
  echo "== postgresql: skipped (no cluster could be started)"
fi
