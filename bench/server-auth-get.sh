#!/usr/bin/env bash
# Requests per second and 99th percentile latency of an authenticated, signed small GET
# (GET /api/organizations: bearer token, desktop signature headers, database look-up of the
# token) on loopback with wrk, on SQLite and on PostgreSQL, beside nginx serving the same bytes
# as a static file; with two reference figures: the server's floor for a call handled on its
# worker pool, and PostgreSQL's own ceiling for one select per call (pgbench).
#   bench/server-auth-get.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-10}
KEY=bench-signing-key
TARGET=/api/organizations

# signed_headers: signs up a user on the running server and sets HEADERS for the signed GET.
# The desktop client's signature: HMAC-SHA-256 of "timestamp.GET.path.sha256(\"\")". It stays
# valid for five minutes, longer than a run.
signed_headers() {
  local base="http://127.0.0.1:$PORT" token ts digest signature
  token=$(curl -fsS -X POST "$base/api/auth/register" -H 'Content-Type: application/json' \
    -d '{"firstName":"Banco","lastName":"Prueba","email":"bench@example.com","password":"bench-password"}' |
    sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
  [[ -n "$token" ]] || { echo "sign-up failed" >&2; exit 1; }
  ts=$(($(date +%s%N) / 1000000))
  digest=$(printf '""' | sha256sum | cut -d' ' -f1)
  signature=$(printf '%s' "$ts.GET.$TARGET.$digest" | openssl dgst -sha256 -hmac "$KEY" -r | cut -d' ' -f1)
  HEADERS=(-H "Authorization: Bearer $token" -H "X-Client-Type: desktop" -H "X-App-Timestamp: $ts"
    -H "X-App-Signature: $signature")
  curl -fsS "${HEADERS[@]}" "$base$TARGET" >"$WORK/answer.json" || { echo "signed GET refused" >&2; exit 1; }
}

echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback, $(nproc) cores"
# Each run starts once the server's own start-up work (the Bible import) is over.
start_server "$WORK/server-sqlite.log" ORVANTA_SIGNING_KEY=$KEY
wait_for_bible
signed_headers
wrk_report "orvanta (SQLite): signed GET $TARGET" "http://127.0.0.1:$PORT$TARGET" "${HEADERS[@]}"
SQLITE_RPS=$RPS
# The server's own floor for a call handled on the worker pool: no token, no database, an
# answer built from memory.
wrk_report "orvanta: GET /api/bible/versions (floor)" "http://127.0.0.1:$PORT/api/bible/versions"
kill "$PID" && wait "$PID" 2>/dev/null || true

POSTGRES_RPS=
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  start_server "$WORK/server-postgres.log" ORVANTA_SIGNING_KEY=$KEY ORVANTA_DATABASE_URL="$url"
  wait_for_bible
  signed_headers
  wrk_report "orvanta (PostgreSQL): signed GET $TARGET" "http://127.0.0.1:$PORT$TARGET" "${HEADERS[@]}"
  POSTGRES_RPS=$RPS
  kill "$PID" && wait "$PID" 2>/dev/null || true
  # The ceiling of any call that reads PostgreSQL once on this machine: PostgreSQL alone
  # answering one select by primary key per transaction to as many clients.
  pgbench=$(ls -d /usr/lib/postgresql/*/bin/pgbench 2>/dev/null | sort -V | tail -1)
  if [[ -x "$pgbench" ]] && "$pgbench" -q -i -s 1 "$url" >/dev/null 2>&1; then
    tps=$("$pgbench" -n -S -M prepared -c 32 -j 2 -T "$SECONDS_PER_RUN" "$url" 2>/dev/null |
      sed -n 's/^tps = \([0-9.]*\).*/\1/p')
    printf '%-44s %10s selects/s\n' "PostgreSQL alone: pgbench -S, 32 clients" "$tps"
  fi
else
  echo "orvanta (PostgreSQL): skipped (no cluster could be started)"
fi

mkdir -p "$WORK/www"
cp "$WORK/answer.json" "$WORK/www/answer.json"
start_nginx
wrk_report "nginx: the same $(wc -c <"$WORK/answer.json") bytes as a static file" "http://127.0.0.1:$NGINX_PORT/answer.json"
awk -v a="$SQLITE_RPS" -v b="$RPS" 'BEGIN { printf "ratio SQLite / nginx: %.2f\n", a / b }'
[[ -n "$POSTGRES_RPS" ]] && awk -v a="$POSTGRES_RPS" -v b="$RPS" 'BEGIN { printf "ratio PostgreSQL / nginx: %.2f\n", a / b }'
true
