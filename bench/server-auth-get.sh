#!/usr/bin/env bash
# Requests per second and 99th percentile latency of an authenticated, signed small GET
# (GET /api/organizations: bearer token, desktop signature headers, database look-up of the
# token) on loopback with wrk, beside nginx serving the same bytes as a static file.
#   bench/server-auth-get.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-10}
KEY=bench-signing-key

start_server "$WORK/server.log" ORVANTA_SIGNING_KEY=$KEY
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
start_nginx

echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback, $(nproc) cores"
wrk_report "orvanta: signed, authenticated GET $TARGET" "$BASE$TARGET" "${HEADERS[@]}"
SERVER_RPS=$RPS
wrk_report "nginx: the same $(wc -c <"$WORK/answer.json") bytes as a static file" "http://127.0.0.1:$NGINX_PORT/answer.json"
awk -v a="$SERVER_RPS" -v b="$RPS" 'BEGIN { printf "ratio orvanta / nginx: %.2f\n", a / b }'
