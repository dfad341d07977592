#!/usr/bin/env bash
# File storage on loopback: one upload of a large file through the upload call (multipart,
# streamed to disk) with the server's resident memory sampled throughout, then reads of the
# stored file through a signed address: one large byte range, and many small ranges.
#   bench/storage-upload.sh [megabytes]   (default 200; server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
MB=${1:-200}
SECRET=bench-storage-secret-0123456789
ORG=0123456789abcdef0123456789abcdef

# No Bible import: it would run during the upload and blur both figures.
start_server "$WORK/server.log" ORVANTA_STORAGE_SECRET=$SECRET ORVANTA_SWORD_DIR="$WORK/no-bible" \
  ORVANTA_CROSSREF_FILE="$WORK/no-crossref"
BASE="http://127.0.0.1:$PORT"
DB=$(ls "$WORK"/data.*/orvanta.db)

# A form as a domain would issue it: its row, and its fields signed with the storage key.
EXPIRES=$(($(date +%s) * 1000 + 3600000))
MAX=$(((MB + 1) * 1024 * 1024))
KEY="$ORG/bench/uploads/$(openssl rand -hex 16)"
SIGNATURE=$(printf 'form\n%s\n%s\n%s\n%s' "$KEY" "$EXPIRES" "$MAX" "video/*" |
  openssl dgst -sha256 -hmac "$SECRET" -r | cut -d' ' -f1)
sqlite3 "$DB" "INSERT INTO organizations (id, name, slug, enabled_features, created_at, updated_at)
  VALUES ('$ORG', 'Banco', 'banco', '{}', 0, 0);
  INSERT INTO storage_forms (file_key, organization_id, on_landed, subject, file_name, expires_at)
  VALUES ('$KEY', '$ORG', '', '', 'bench.mp4', $EXPIRES);"

head -c $((MB * 1024 * 1024)) /dev/urandom >"$WORK/file.bin"
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$PID/status"; }
# sample_rss FILE: the server's resident memory every 20 ms into FILE until killed.
sample_rss() { while kill -0 "$PID" 2>/dev/null; do rss; sleep 0.02; done >"$1"; }
curl -s -o /dev/null "$BASE/api/storage/files/x/y"  # a first call, so the figure before is a served one
BEFORE=$(rss)
sample_rss "$WORK/rss-upload.log" &
SAMPLER=$!
RESULT=$(curl -sS -o /dev/null -w '%{http_code} %{time_total} %{speed_upload}' \
  -F key="$KEY" -F expires="$EXPIRES" -F maxSize="$MAX" -F contentType='video/*' -F signature="$SIGNATURE" \
  -F "file=@$WORK/file.bin;type=video/mp4" "$BASE/api/storage/upload")
kill "$SAMPLER" 2>/dev/null || true
wait "$SAMPLER" 2>/dev/null || true
PEAK=$(sort -n "$WORK/rss-upload.log" | tail -1)
read -r STATUS SECONDS_TAKEN SPEED <<<"$RESULT"
[[ $STATUS == 204 ]] || { echo "upload answered $STATUS" >&2; tail "$WORK/server.log" >&2; exit 1; }
echo "upload of $MB MB: ${SECONDS_TAKEN} s, $(awk -v s="$SPEED" 'BEGIN { printf "%.0f", s / 1048576 }') MB/s"
echo "server resident memory: $((BEFORE / 1024)) MB before, $((PEAK / 1024)) MB at its peak during the upload" \
  "($(wc -l <"$WORK/rss-upload.log") samples, +$(((PEAK - BEFORE) / 1024)) MB)"

# A signed address, made as Files::address makes it (depth = the key's segments, attachment).
READ_EXPIRES=$(($(date +%s) * 1000 + 3600000))
DEPTH=$(awk -F/ '{ print NF }' <<<"$KEY")
READ_SIG=$(printf 'get\n%s\n%s\n%s\n%s' "$KEY" "$READ_EXPIRES" "$DEPTH" a |
  openssl dgst -sha256 -hmac "$SECRET" -r | cut -d' ' -f1)
URL="$BASE/api/storage/files/$READ_EXPIRES.$DEPTH.a.$READ_SIG/$KEY"
HALF=$((MB * 1024 * 1024 / 2))
sample_rss "$WORK/rss-range.log" &
SAMPLER=$!
RANGE=$(curl -sS -o "$WORK/range.bin" -w '%{http_code} %{time_total} %{speed_download}' -H "Range: bytes=$HALF-" "$URL")
kill "$SAMPLER" 2>/dev/null || true
wait "$SAMPLER" 2>/dev/null || true
read -r STATUS SECONDS_TAKEN SPEED <<<"$RANGE"
[[ $STATUS == 206 ]] || { echo "ranged read answered $STATUS" >&2; exit 1; }
cmp -s "$WORK/range.bin" <(tail -c +$((HALF + 1)) "$WORK/file.bin") || { echo "ranged read differs" >&2; exit 1; }
echo "ranged read of the second half ($((MB / 2)) MB): ${SECONDS_TAKEN} s," \
  "$(awk -v s="$SPEED" 'BEGIN { printf "%.0f", s / 1048576 }') MB/s," \
  "server memory at its peak during the read $(($(sort -n "$WORK/rss-range.log" | tail -1) / 1024)) MB"

# Many small ranges at random places over one kept-alive connection (what a player's seeks do).
python3 - "$URL" "$((MB * 1024 * 1024))" <<'PY'
import http.client, random, sys, time, urllib.parse
url, size = urllib.parse.urlsplit(sys.argv[1]), int(sys.argv[2])
conn = http.client.HTTPConnection(url.hostname, url.port)
times = []
for _ in range(1000):
    first = random.randrange(0, size - 65536)
    started = time.perf_counter()
    conn.request("GET", url.path, headers={"Range": f"bytes={first}-{first + 65535}"})
    answer = conn.getresponse()
    assert answer.status == 206 and len(answer.read()) == 65536
    times.append(time.perf_counter() - started)
times.sort()
print(f"1000 ranged reads of 64 KiB at random offsets: p50 {times[500] * 1000:.2f} ms, p99 {times[990] * 1000:.2f} ms")
PY
