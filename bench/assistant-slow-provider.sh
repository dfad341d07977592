#!/usr/bin/env bash
# An ordinary signed GET while the AI assistant waits on a slow provider: p50 and p99 of
# GET /api/organizations (bearer token, desktop signature) from one client, with no questions
# waiting, then with 2 × the worker pool's questions always in flight at a stand-in provider on
# loopback that answers each after a few seconds.
#   bench/assistant-slow-provider.sh [seconds]   (server from build/bin, or ORVANTA_SERVER_BIN)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SECONDS_PER_RUN=${1:-10}
THREADS=4
WAITING=$((2 * THREADS))
KEY=bench-signing-key
PROVIDER_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

# The stand-in provider: every chat completion answered after PROVIDER_DELAY seconds, many at once.
PROVIDER_DELAY=3 python3 - "$PROVIDER_PORT" <<'PY' &
import http.server, json, os, sys, time
class Slow(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("content-length", 0)))
        time.sleep(float(os.environ["PROVIDER_DELAY"]))
        body = json.dumps({"choices": [{"message": {"role": "assistant", "content": "Por la fe."}}]}).encode()
        self.send_response(200)
        self.send_header("content-type", "application/json")
        self.send_header("content-length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Slow).serve_forever()
PY
PROVIDER=$!
trap 'kill $PROVIDER 2>/dev/null || true; bench_cleanup' EXIT

# No Bible import: it would run during the runs and blur the figures.
start_server "$WORK/server.log" ORVANTA_SIGNING_KEY=$KEY ORVANTA_THREADS=$THREADS \
  ORVANTA_SWORD_DIR="$WORK/no-bible" ORVANTA_CROSSREF_FILE="$WORK/no-crossref" \
  ORVANTA_AI_BASE_URL="http://127.0.0.1:$PROVIDER_PORT/v1" ORVANTA_AI_API_KEY=bench-key ORVANTA_AI_MODEL=bench \
  ORVANTA_AI_CONCURRENT_CALLS=$WAITING ORVANTA_AI_CONCURRENT_CALLS_PER_USER=$WAITING ORVANTA_AI_MONTHLY_LIMIT=1000000 \
  ORVANTA_AI_SERVER_MONTHLY_LIMIT=100000000

echo "signed GET /api/organizations, one client, ${SECONDS_PER_RUN} s per run, worker pool of $THREADS," \
  "$(nproc) cores, provider answering after 3 s"
python3 - "$PORT" "$KEY" "$SECONDS_PER_RUN" "$WAITING" <<'PY'
import hashlib, hmac, http.client, json, sys, threading, time
port, key, seconds, waiting = int(sys.argv[1]), sys.argv[2].encode(), float(sys.argv[3]), int(sys.argv[4])

def call(method, path, token=None, body=None, conn=None):
    conn = conn or http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    data = json.dumps(body) if body is not None else ""
    ts = str(int(time.time() * 1000))
    digest = hashlib.sha256((data or '""').encode()).hexdigest()  # a call without a body signs ""
    signature = hmac.new(key, f"{ts}.{method}.{path}.{digest}".encode(), hashlib.sha256).hexdigest()
    headers = {"X-Client-Type": "desktop", "X-App-Timestamp": ts, "X-App-Signature": signature}
    if token: headers["Authorization"] = "Bearer " + token
    if body is not None: headers["Content-Type"] = "application/json"
    conn.request(method, path, body=data or None, headers=headers)
    answer = conn.getresponse()
    return answer.status, answer.read()

status, body = call("POST", "/api/auth/register", body={"firstName": "Banco", "lastName": "Prueba",
                    "email": "bench@example.com", "password": "bench-password"})
assert status == 201 or status == 200, body
token = json.loads(body)["data"]["accessToken"]
status, body = call("POST", "/api/organizations", token, {"name": "Banco", "slug": "banco"})
assert status == 201, body
org = json.loads(body)["data"]["id"]

def conversation():
    status, body = call("POST", f"/api/organizations/{org}/ai/conversations", token, {})
    assert status == 201, body
    return json.loads(body)["data"]["id"]

def p(times, q):
    return sorted(times)[min(len(times) - 1, int(q * len(times)))] * 1000

def measure(label):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    times, end = [], time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.perf_counter()
        status, _ = call("GET", "/api/organizations", token, conn=conn)
        assert status == 200, status
        times.append(time.perf_counter() - started)
    print(f"{label:<44} {len(times) / seconds:8.0f} req/s   p50 {p(times, 0.5):7.2f} ms   p99 {p(times, 0.99):8.2f} ms")
    return p(times, 0.99)

quiet = measure("no questions waiting")
stop, answered, refused = threading.Event(), [0], [0]
def ask_again_and_again():
    id = conversation()
    while not stop.is_set():
        status, body = call("POST", f"/api/organizations/{org}/ai/conversations/{id}/messages", token,
                            {"message": "¿Cómo se recibe la gracia?"})
        if status == 201: answered[0] += 1
        else: refused[0] += 1; time.sleep(0.05)
askers = [threading.Thread(target=ask_again_and_again) for _ in range(waiting)]
for a in askers: a.start()
time.sleep(1)  # every asker's first question reaches the provider
busy = measure(f"{waiting} questions waiting at the provider")
stop.set()
for a in askers: a.join()
print(f"questions answered meanwhile: {answered[0]}, refused: {refused[0]}")
print(f"p99 ratio waiting / none: {busy / quiet:.2f}")
PY
