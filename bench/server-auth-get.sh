#!/usr/bin/env bash
# Requests per second and 99th percentile latency of an authenticated, signed small GET
# (GET /api/organizations: bearer token, desktop signature headers, database look-up of the
# token) on loopback with wrk, beside nginx serving the same bytes as a static file.
#   bench/server-auth-get.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SERVER=${ORVANTA_SERVER_BIN:-$ROOT/build/bin/orvanta-server}
SECONDS_PER_RUN=${1:-10}
KEY=bench-signing-key
[[ -x "$SERVER" ]] || { echo "no server at $SERVER (build first)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }
command -v nginx >/dev/null || { echo "nginx is needed (Debian package nginx-light)" >&2; exit 1; }
WORK=$(mktemp -d)
cleanup() {
  kill "${PID:-0}" 2>/dev/null || true
  [[ -f "$WORK/nginx.pid" ]] && kill "$(cat "$WORK/nginx.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ORVANTA_PORT=0 ORVANTA_DATA_DIR="$WORK/data" ORVANTA_SIGNING_KEY=$KEY ORVANTA_CLIENT_DIR= \
  "$SERVER" >"$WORK/server.log" 2>&1 &
PID=$!
for _ in $(seq 600); do
  PORT=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/server.log" | head -1)
  [[ -n "$PORT" ]] && break
  sleep 0.1
done
[[ -n "${PORT:-}" ]] || { cat "$WORK/server.log" >&2; exit 1; }
BASE="http://127.0.0.1:$PORT"

TOKEN=$(curl -fsS -X POST "$BASE/api/auth/register" -H 'Content-Type: application/json' \
  -d '{"firstName":"Banco","lastName":"Prueba","email":"bench@example.com","password":"bench-password"}' |
  sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
[[ -n "$TOKEN" ]] || { echo "sign-up failed" >&2; exit 1; }

# The desktop client's signature: HMAC-SHA-256 of "timestamp.GET.path.sha256(\"\")". It stays
# valid for five minutes, longer than a run.
TARGET=/api/organizations
TS=$(($(date +%s%N) / 1000000))
DIGEST=$(printf '""' | sha256sum | cut -d' ' -f1)
SIGNATURE=$(printf '%s' "$TS.GET.$TARGET.$DIGEST" | openssl dgst -sha256 -hmac "$KEY" -r | cut -d' ' -f1)
HEADERS=(-H "Authorization: Bearer $TOKEN" -H "X-Client-Type: desktop" -H "X-App-Timestamp: $TS"
  -H "X-App-Signature: $SIGNATURE")
curl -fsS "${HEADERS[@]}" "$BASE$TARGET" >"$WORK/answer.json" || { echo "signed GET refused" >&2; exit 1; }

mkdir -p "$WORK/www"
cp "$WORK/answer.json" "$WORK/www/answer.json"
NGINX_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$WORK/nginx.conf" <<CONF
worker_processes 2;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
$( [[ $(id -u) -eq 0 ]] && echo "user root;" )
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
    location / { default_type application/json; }
  }
}
CONF
nginx -c "$WORK/nginx.conf" -p "$WORK"
until curl -fsS -o /dev/null "http://127.0.0.1:$NGINX_PORT/answer.json"; do sleep 0.1; done

run() { # label url [wrk arguments…]
  local label=$1 url=$2 out
  shift 2
  out=$(wrk -t2 -c32 -d"${SECONDS_PER_RUN}s" --latency "$@" "$url")
  RPS=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  printf '%-44s %10s req/s   p99 %s\n' "$label" "$RPS" "$(awk '$1 == "99%" {print $2}' <<<"$out")"
}

echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback, $(nproc) cores"
run "orvanta: signed, authenticated GET $TARGET" "$BASE$TARGET" "${HEADERS[@]}"
SERVER_RPS=$RPS
run "nginx: the same $(wc -c <"$WORK/answer.json") bytes as a static file" "http://127.0.0.1:$NGINX_PORT/answer.json"
awk -v a="$SERVER_RPS" -v b="$RPS" 'BEGIN { printf "ratio orvanta / nginx: %.2f\n", a / b }'
