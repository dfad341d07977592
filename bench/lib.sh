# Shared set-up of the server benchmarks: sourced, never run.
#   ROOT, SERVER (build/bin/orvanta-server or ORVANTA_SERVER_BIN), WORK (removed on exit)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SERVER=${ORVANTA_SERVER_BIN:-$ROOT/build/bin/orvanta-server}
[[ -x "$SERVER" ]] || { echo "no server at $SERVER (build first)" >&2; exit 1; }
WORK=$(mktemp -d)
chmod 755 "$WORK"  # a PostgreSQL cluster under it runs as its own user
PID=0
bench_cleanup() {
  kill "$PID" 2>/dev/null || true
  [[ -f "$WORK/nginx.pid" ]] && kill "$(cat "$WORK/nginx.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  "$ROOT/server/tests/scripts/postgres-cluster.sh" stop "$WORK/pg" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap bench_cleanup EXIT

# start_server LOG [VAR=value …]: the server on a free port with a fresh data folder; sets PID and
# PORT once it listens.
start_server() {
  local log=$1 data
  shift
  data=$(mktemp -d "$WORK/data.XXXX")
  env ORVANTA_PORT=0 ORVANTA_DATA_DIR="$data" ORVANTA_DATABASE_URL= ORVANTA_SIGNING_KEY= ORVANTA_CLIENT_DIR= "$@" \
    "$SERVER" >"$log" 2>&1 &
  PID=$!
  PORT=
  for _ in $(seq 600); do
    PORT=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$log" | head -1)
    [[ -n "$PORT" ]] && return 0
    sleep 0.1
  done
  cat "$log" >&2
  exit 1
}

# wait_for_bible: until the Bible calls answer (the import runs after the server starts).
wait_for_bible() {
  until [[ $(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/api/bible/versions") == 200 ]]; do
    kill -0 "$PID" 2>/dev/null || exit 1
    sleep 0.05
  done
}

# start_nginx: nginx serving $WORK/www on a free port (NGINX_PORT), the machine's HTTP floor.
start_nginx() {
  command -v nginx >/dev/null || { echo "nginx is needed (Debian package nginx-light)" >&2; exit 1; }
  NGINX_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  mkdir -p "$WORK/nginx-tmp"
  cat >"$WORK/nginx.conf" <<CONF
worker_processes 2;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
$([[ $(id -u) -eq 0 ]] && echo "user root;")
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $WORK/nginx-tmp; proxy_temp_path $WORK/nginx-tmp;
  fastcgi_temp_path $WORK/nginx-tmp; uwsgi_temp_path $WORK/nginx-tmp; scgi_temp_path $WORK/nginx-tmp;
  server { listen 127.0.0.1:$NGINX_PORT; root $WORK/www; location / { default_type application/json; } }
}
CONF
  nginx -c "$WORK/nginx.conf" -p "$WORK"
  until [[ -f "$WORK/nginx.pid" ]] && curl -s -o /dev/null "http://127.0.0.1:$NGINX_PORT/"; do sleep 0.1; done
}

# wrk_report LABEL URL [wrk arguments…]: one wrk run (2 threads, 32 connections, $SECONDS_PER_RUN s);
# prints requests per second and p99, and leaves the rate in RPS.
wrk_report() {
  command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }
  local label=$1 url=$2 out
  shift 2
  out=$(wrk -t2 -c32 -d"${SECONDS_PER_RUN:-10}s" --latency "$@" "$url")
  RPS=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  printf '%-44s %10s req/s   p99 %s\n' "$label" "$RPS" "$(awk '$1 == "99%" {print $2}' <<<"$out")"
}
