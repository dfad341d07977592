#!/usr/bin/env bash
# Requests per second and 99th percentile latency of the course list (GET …/courses, with each
# course's enrolment count and the caller's enrolment, and the enrolled list with progress) of an
# organization with 200 courses and 10,000 enrolments, as a member, with wrk on loopback, on
# SQLite and on PostgreSQL.
#   bench/seminary-course-list.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-10}
BUILD=${ORVANTA_BUILD_DIR:-$ROOT/build}
ninja -C "$BUILD" --quiet orvanta_seminary_bench

# run_list LABEL [VAR=value …]: fills a database, serves it, signs in a member and runs wrk on both lists.
run_list() {
  local label=$1 data token organization base
  shift
  data=$(mktemp -d "$WORK/data.XXXX")
  "$BUILD/bin/orvanta_seminary_bench" fill-courses "$data" "${DATABASE_URL:-}"
  # The Bible import would compete for the two cores.
  start_server "$WORK/server-$label.log" ORVANTA_DATA_DIR="$data" ORVANTA_SWORD_DIR=/nonexistent "$@"
  base="http://127.0.0.1:$PORT"
  token=$(curl -fsS -X POST "$base/api/auth/login" -H 'Content-Type: application/json' \
    -d '{"email":"bench-7@example.com","password":"bench-password"}' | sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
  [[ -n "$token" ]] || { echo "sign-in failed" >&2; exit 1; }
  organization=$(curl -fsS "$base/api/organizations" -H "Authorization: Bearer $token" |
    sed -n 's/.*"id":"\([0-9a-f]*\)".*"slug":"seminario-prueba".*/\1/p')
  [[ -n "$organization" ]] || { echo "no organization" >&2; exit 1; }
  local courses="$base/api/organizations/$organization/courses"
  [[ $(curl -fsS "$courses" -H "Authorization: Bearer $token" | grep -o '"slug"' | wc -l) == 200 ]] ||
    { echo "the list does not hold 200 courses" >&2; exit 1; }
  wrk_report "$label: GET …/courses (200)" "$courses" -H "Authorization: Bearer $token"
  wrk_report "$label: GET …/courses?enrolled=true" "$courses?enrolled=true" -H "Authorization: Bearer $token"
  kill "$PID" && wait "$PID" 2>/dev/null || true
}

echo "wrk: 2 threads, 32 connections, ${SECONDS_PER_RUN} s per run, loopback, $(nproc) cores"
run_list "SQLite"
if url=$("$ROOT/server/tests/scripts/postgres-cluster.sh" start "$WORK/pg" 2>/dev/null); then
  DATABASE_URL=$url run_list "PostgreSQL" ORVANTA_DATABASE_URL="$url"
else
  echo "PostgreSQL: skipped (no cluster could be started)"
fi
