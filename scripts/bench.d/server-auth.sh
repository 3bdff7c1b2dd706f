#!/usr/bin/env bash
# Password sign-in latency (budget: p95 under 150 ms) and the timing of an unknown
# e-mail against a wrong password (they must match), on the optimised server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${TALLO_SERVER_BIN:-$root/build/run/server/tallo-server}
data=$(mktemp -d)
log=$data/server.log
"$bin" --listen 127.0.0.1:0 --data "$data" --auto-confirm --rate-sign-in 0 --rate-otp 0 2>"$log" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 100); do grep -q 'listening on' "$log" && break; sleep 0.1; done
url=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$log" | head -1)
key=$("$bin" keys --data "$data")

python3 - "$url" "$key" "${TALLO_BENCH_ROUNDS:-200}" <<'PY'
import http.client, json, statistics, sys, time, urllib.parse
url, key, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
u = urllib.parse.urlparse(url)
conn = http.client.HTTPConnection(u.hostname, u.port)
headers = {"apikey": key, "Content-Type": "application/json", "X-Supabase-Api-Version": "2024-01-01"}

def post(path, body):
    start = time.perf_counter()
    conn.request("POST", path, json.dumps(body), headers)
    res = conn.getresponse()
    res.read()
    return res.status, (time.perf_counter() - start) * 1000

email, password = "bench@example.test", "bench-password-1"
assert post("/auth/v1/signup", {"email": email, "password": password})[0] == 200

def run(n, body, want):
    times = []
    for _ in range(n):
        status, ms = post("/auth/v1/token?grant_type=password", body)
        assert status == want, status
        times.append(ms)
    return times

run(5, {"email": email, "password": password}, 200)  # warm-up
ok = sorted(run(rounds, {"email": email, "password": password}, 200))
wrong = run(max(rounds // 2, 5), {"email": email, "password": "not-it-at-all"}, 400)
unknown = run(max(rounds // 2, 5), {"email": "nobody@example.test", "password": "not-it-at-all"}, 400)
p95 = ok[max(int(len(ok) * 0.95) - 1, 0)]
print(f"password sign-in: p50 {statistics.median(ok):.1f} ms, p95 {p95:.1f} ms (budget 150 ms) {'OK' if p95 < 150 else 'OVER BUDGET'}")
mw, mu = statistics.median(wrong), statistics.median(unknown)
print(f"wrong password median {mw:.1f} ms, unknown e-mail median {mu:.1f} ms, ratio {mu / mw:.2f} (1.00 = no timing leak)")
PY
