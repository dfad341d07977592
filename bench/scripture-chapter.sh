#!/usr/bin/env bash
# Requests per second and 99th percentile latency of a chapter read on loopback (wrk), beside
# nginx serving the same bytes as a static file (the machine's HTTP floor).
#   bench/scripture-chapter.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-10}

start_server "$WORK/server.log"
wait_for_bible
mkdir -p "$WORK/www"
echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback"
for chapter in juan/chapters/3 salmos/chapters/119; do
  url="http://127.0.0.1:$PORT/api/bible/versions/rv1909/books/$chapter"
  file="$WORK/www/${chapter/\/chapters\//-}.json"
  curl -s "$url" >"$file"
  wrk_report "server: rv1909 ${chapter/chapters\//} ($(stat -c %s "$file") B)" "$url"
done

start_nginx
wrk_report "nginx floor: juan 3, same bytes" "http://127.0.0.1:$NGINX_PORT/juan-3.json"
wrk_report "nginx floor: salmos 119, same bytes" "http://127.0.0.1:$NGINX_PORT/salmos-119.json"
