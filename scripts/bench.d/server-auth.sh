#!/usr/bin/env bash
# Password sign-in latency (budget: p95 under 150 ms), the timing of an unknown e-mail
# against a wrong password (they must match), and staff PIN unlock latency, on the
# optimised server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/bench.d/lib/server.sh"

python3 - "$url" "$key" "${TALLO_BENCH_ROUNDS:-200}" <<'PY'
import http.client, json, statistics, sys, time, urllib.parse
url, key, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
u = urllib.parse.urlparse(url)
conn = http.client.HTTPConnection(u.hostname, u.port)
headers = {"apikey": key, "Content-Type": "application/json", "X-Supabase-Api-Version": "2024-01-01"}

def post(path, body, token=None):
    start = time.perf_counter()
    sent = dict(headers, Authorization=f"Bearer {token}") if token else headers
    conn.request("POST", path, json.dumps(body), sent)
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

conn.request("POST", "/auth/v1/token?grant_type=password", json.dumps({"email": email, "password": password}), headers)
token = json.loads(conn.getresponse().read())["access_token"]
status, _ = post("/rest/v1/rpc/setup_business", {"p_name": "Bench", "p_currency": "MWK", "p_store_name": "Main",
                 "p_store_type": "direct", "p_owner_name": "Owner", "p_pin": "1234", "p_payment_methods": ["cash"]}, token)
assert status < 300, status
unlocks = []
for i in range(max(rounds // 2, 5)):
    status, ms = post("/rest/v1/rpc/unlock_with_pin", {"p_pin": "1234", "p_device_id": f"00000000-0000-4000-8000-{i:012d}"}, token)
    assert status == 200, status
    unlocks.append(ms)
unlocks.sort()
print(f"staff PIN unlock: p50 {statistics.median(unlocks):.1f} ms, p95 {unlocks[max(int(len(unlocks) * 0.95) - 1, 0)]:.1f} ms")
PY
