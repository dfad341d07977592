#!/usr/bin/env bash
# Import time of the Bible texts: starts the API server on an empty database (SQLite, and
# PostgreSQL when the cluster script can start one) and prints how long each SWORD module and
# the cross-references took to import, as the server logs them, plus the time until the Bible
# calls answer.
#   bench/scripture-import.sh            (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run_once() { # label database-url
  local label=$1 url=$2 log="$WORK/$1.log" started
  started=$(date +%s%N)
  start_server "$log" ORVANTA_DATABASE_URL="$url"
  wait_for_bible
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
