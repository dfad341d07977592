#!/usr/bin/env bash
# Import time of the Bible texts: starts the API server on an empty database (SQLite, and
# PostgreSQL when the cluster script can start one) and prints how long each SWORD module and
# the cross-references took to import, as the server logs them, plus the time until the Bible
# calls answer.
#   bench/scripture-import.sh            (server from build/bin, or ORVANTA_SERVER_BIN)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SERVER=${ORVANTA_SERVER_BIN:-$ROOT/build/bin/orvanta-server}
[[ -x "$SERVER" ]] || { echo "no server at $SERVER (build first)" >&2; exit 1; }
WORK=$(mktemp -d)
chmod 755 "$WORK"  # the PostgreSQL cluster runs as its own user
trap 'kill "${PID:-0}" 2>/dev/null || true; wait 2>/dev/null || true; "$ROOT/server/tests/scripts/postgres-cluster.sh" stop "$WORK/pg" >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

run_once() { # label database-url
  local label=$1 url=$2 log="$WORK/$1.log" port started
  mkdir -p "$WORK/$label-data"
  started=$(date +%s%N)
  ORVANTA_PORT=0 ORVANTA_DATA_DIR="$WORK/$label-data" ORVANTA_DATABASE_URL="$url" ORVANTA_SIGNING_KEY= \
    ORVANTA_CLIENT_DIR= "$SERVER" >"$log" 2>&1 &
  PID=$!
  for _ in $(seq 600); do
    port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$log" | head -1)
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { cat "$log" >&2; exit 1; }
  until [[ $(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/api/bible/versions") == 200 ]]; do
    kill -0 "$PID" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.05
  done
  local ready_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  echo "== $label"
  grep -E 'Bible (version|cross-references)' "$log" | sed 's/^/  /'
  echo "  all Bible calls answering ${ready_ms} ms after start"
  kill "$PID"; wait "$PID" 2>/dev/null || true
}

run_once sqlite ""
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  run_once postgresql "$url"
else
  echo "== postgresql: skipped (no cluster could be started)"
fi
