#!/usr/bin/env bash
# Requests per second and 99th percentile latency of a chapter read on loopback (wrk), beside
# nginx serving the same bytes as a static file (the machine's HTTP floor).
#   bench/scripture-chapter.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SERVER=${ORVANTA_SERVER_BIN:-$ROOT/build/bin/orvanta-server}
SECONDS_PER_RUN=${1:-10}
[[ -x "$SERVER" ]] || { echo "no server at $SERVER (build first)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }
WORK=$(mktemp -d)
cleanup() {
  kill "${PID:-0}" 2>/dev/null || true
  [[ -f "$WORK/nginx.pid" ]] && kill "$(cat "$WORK/nginx.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ORVANTA_PORT=0 ORVANTA_DATA_DIR="$WORK/data" ORVANTA_SIGNING_KEY= ORVANTA_CLIENT_DIR= \
  "$SERVER" >"$WORK/server.log" 2>&1 &
PID=$!
for _ in $(seq 600); do
  PORT=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/server.log" | head -1)
  [[ -n "$PORT" ]] && break
  sleep 0.1
done
[[ -n "${PORT:-}" ]] || { cat "$WORK/server.log" >&2; exit 1; }
until [[ $(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/api/bible/versions") == 200 ]]; do sleep 0.2; done

report() { # label url
  local out
  out=$(wrk -t2 -c32 -d"${SECONDS_PER_RUN}s" --latency "$2")
  printf '%-44s %10s req/s   p99 %s\n' "$1" "$(awk '/Requests\/sec/ {print $2}' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")"
}

echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback"
for chapter in juan/chapters/3 salmos/chapters/119; do
  url="http://127.0.0.1:$PORT/api/bible/versions/rv1909/books/$chapter"
  curl -s "$url" >"$WORK/$(basename "$chapter").json"
  report "server: rv1909 ${chapter/chapters\//} ($(stat -c %s "$WORK/$(basename "$chapter").json") B)" "$url"
done

if command -v nginx >/dev/null; then
  NPORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  mkdir -p "$WORK/www" "$WORK/nginx-tmp"
  cp "$WORK/3.json" "$WORK/www/juan-3.json"
  cp "$WORK/119.json" "$WORK/www/salmos-119.json"
  cat >"$WORK/nginx.conf" <<CONF
worker_processes 2;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $WORK/nginx-tmp; proxy_temp_path $WORK/nginx-tmp;
  fastcgi_temp_path $WORK/nginx-tmp; uwsgi_temp_path $WORK/nginx-tmp; scgi_temp_path $WORK/nginx-tmp;
  server { listen 127.0.0.1:$NPORT; root $WORK/www; }
}
CONF
  nginx -c "$WORK/nginx.conf" -p "$WORK"
  sleep 0.3
  report "nginx floor: juan 3, same bytes" "http://127.0.0.1:$NPORT/juan-3.json"
  report "nginx floor: salmos 119, same bytes" "http://127.0.0.1:$NPORT/salmos-119.json"
fi
