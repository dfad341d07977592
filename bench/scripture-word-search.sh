#!/usr/bin/env bash
# The Bible text search and concordance on loopback, one request at a time (wrk, 1 connection):
# p50 and p99 of a rare word (as the imported versions spell it), a phrase, an accented word and
# its unaccented form, and the common "y", "de" and "Dios", uncached (the server keeps no answers)
# and cached; the concordance of "de" uncached, with its answer's size plain and compressed.
# SQLite, then PostgreSQL.
#   bench/scripture-word-search.sh [seconds per run]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-5}

QUERIES=("melchisedec" "hijo%20de%20Dios" "coraz%C3%B3n" "corazon" "y" "de" "Dios")

# latency LABEL URL: p50 and p99 of back-to-back requests on one connection.
latency() {
  local out
  out=$(wrk -t1 -c1 -d"${SECONDS_PER_RUN}s" --latency "$2")
  printf '  %-40s p50 %8s   p99 %8s   (%s requests)\n' "$1" "$(awk '$1 == "50%" {print $2}' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")" "$(awk '/requests in/ {print $1}' <<<"$out")"
}

# run_backend NAME [VAR=value …]: the figures against a server on that database.
run_backend() {
  local name=$1 q
  shift
  echo "== $name"
  for cache in 0 64; do
    start_server "$WORK/server-$name-$cache.log" ORVANTA_BIBLE_ANSWER_CACHE_MB=$cache "$@"
    wait_for_bible
    if ((cache == 0)); then echo " uncached"; else echo " cached"; fi
    for q in "${QUERIES[@]}"; do
      local url="http://127.0.0.1:$PORT/api/bible/search?q=$q&limit=100"
      curl -s -o /dev/null "$url"
      latency "search $(printf '%b' "${q//%/\\x}") ($(curl -s "$url" | sed -n 's/^{"total":\([0-9]*\).*/\1/p') verses)" "$url"
    done
    local de="http://127.0.0.1:$PORT/api/bible/concordance/de"
    latency "concordance de" "$de"
    if ((cache == 0)); then
      echo "  concordance de: $(curl -s "$de" | wc -c) B plain, $(curl -s -H 'Accept-Encoding: gzip' "$de" | wc -c) B gzip"
    fi
    kill "$PID"
    wait "$PID" 2>/dev/null || true
  done
}

command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }
run_backend sqlite
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  run_backend postgresql ORVANTA_DATABASE_URL="$url"
else
  echo "== postgresql: skipped (no cluster could be started)"
fi
