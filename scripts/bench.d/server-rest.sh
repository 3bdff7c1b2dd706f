#!/usr/bin/env bash
# REST read budgets on the optimised server with SQLite: reading a 5,000-item list with
# its stock (budget: under 30 ms) and single-row reads at 50 connections (budget: at
# least 8,000 a second with p99 under 10 ms). Uses wrk when installed, else a Node
# keep-alive load generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/bench.d/lib/server.sh"

# An account, its business and an unlocked owner, through the real endpoints.
read -r token session store <<<"$(python3 - "$url" "$key" <<'PY'
import http.client, json, sys, urllib.parse, uuid
url, key = sys.argv[1], sys.argv[2]
u = urllib.parse.urlparse(url)
conn = http.client.HTTPConnection(u.hostname, u.port)
def call(method, path, body=None, token=None):
    headers = {"apikey": key, "Content-Type": "application/json", "Authorization": f"Bearer {token or key}"}
    conn.request(method, path, json.dumps(body) if body is not None else None, headers)
    res = conn.getresponse()
    out = json.loads(res.read() or "null")
    assert res.status < 300, (path, res.status, out)
    return out
auth = call("POST", "/auth/v1/signup", {"email": "bench-rest@example.test", "password": "bench-password-1"})
token = auth["access_token"]
call("POST", "/rest/v1/rpc/setup_business", {"p_name": "Bench", "p_currency": "MWK", "p_store_name": "Main",
     "p_store_type": "direct", "p_owner_name": "Owner", "p_pin": "1234", "p_payment_methods": ["cash"]}, token)
session = call("POST", "/rest/v1/rpc/unlock_with_pin", {"p_pin": "1234", "p_device_id": str(uuid.uuid4())}, token)
stores = call("GET", "/rest/v1/stores?select=id", None, token)
print(token, session["token"], stores[0]["id"])
PY
)"

# 5,000 items with stock, written straight into the database file.
python3 - "$data/tallo.db" "$store" <<'PY'
import sqlite3, sys, uuid
db = sqlite3.connect(sys.argv[1], timeout=10)
store = sys.argv[2]
biz = db.execute("SELECT business_id FROM stores WHERE id = ?", (store,)).fetchone()[0]
now = "2026-01-05T09:00:00.000+00:00"
with db:
    for i in range(5000):
        pid = str(uuid.uuid4())
        db.execute("INSERT INTO products (id, business_id, store_id, name, sku, sku_key, category, price, active, "
                   "reorder_point, created_at, updated_at) VALUES (?,?,?,?,?,?,?,?,1,?,?,?)",
                   (pid, biz, store, f"Item {i:05d} assorted goods", f"SKU{i:05d}", f"sku{i:05d}", "General",
                    1000 + i, 5, now, now))
        db.execute("INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) VALUES (?,?,?,?,?)",
                   (store, pid, biz, (i % 40) * 100, now))
print(db.execute("SELECT id FROM products WHERE sku = 'SKU02500'").fetchone()[0], file=open(sys.argv[1] + ".one", "w"))
PY
one=$(tr -d '\n' <"$data/tallo.db.one")

node - "$url" "$key" "$token" "$session" "$store" "$one" <<'JS'
const [url, key, token, session, store, one] = process.argv.slice(2);
const headers = { apikey: key, Authorization: `Bearer ${token}`, 'x-tallo-session': session, 'Accept-Profile': 'public' };
const time = async (path) => {
  const start = performance.now();
  const res = await fetch(url + path, { headers });
  const body = await res.text();
  if (res.status !== 200) throw new Error(`${path}: ${res.status} ${body}`);
  return [performance.now() - start, body.length];
};
const items = `/rest/v1/products?select=id%2Cname%2Csku%2Ccategory%2Cprice%2Cactive%2Creorder_point&store_id=eq.${store}&order=name.asc`;
const stock = `/rest/v1/store_stock?select=product_id%2Cqty&store_id=eq.${store}`;
for (let i = 0; i < 5; i++) await Promise.all([time(items), time(stock)]);
const runs = [];
for (let i = 0; i < 30; i++) {
  const start = performance.now();
  const [[, bytes]] = await Promise.all([time(items), time(stock)]);
  runs.push([performance.now() - start, bytes]);
}
runs.sort((a, b) => a[0] - b[0]);
const med = runs[runs.length >> 1][0];
console.log(`5,000-item list with stock: median ${med.toFixed(1)} ms (${runs[0][1]} bytes of items; budget 30 ms) ${med < 30 ? 'OK' : 'OVER BUDGET'}`);
JS

path="/rest/v1/products?select=id%2Cname%2Cprice&id=eq.$one"
if command -v wrk >/dev/null; then
  lua=$data/headers.lua
  cat >"$lua" <<LUA
wrk.headers["apikey"] = "$key"
wrk.headers["Authorization"] = "Bearer $token"
wrk.headers["x-tallo-session"] = "$session"
wrk.headers["Accept"] = "application/vnd.pgrst.object+json"
LUA
  wrk -t2 -c50 -d10s --latency -s "$lua" "$url$path" | tee "$data/wrk.txt"
  rps=$(awk '/Requests\/sec/ {print $2}' "$data/wrk.txt")
  p99=$(awk '/ 99%/ {print $2}' "$data/wrk.txt")
  echo "single-row reads at 50 connections: $rps/s, p99 $p99 (budget 8,000/s, p99 10 ms)"
else
  node - "$url" "$path" "$key" "$token" "$session" <<'JS'
const http = require('node:http');
const [url, path, key, token, session] = process.argv.slice(2);
const u = new URL(url);
const agent = new http.Agent({ keepAlive: true, maxSockets: 50 });
const headers = { apikey: key, Authorization: `Bearer ${token}`, 'x-tallo-session': session, Accept: 'application/vnd.pgrst.object+json' };
const lat = [];
let errors = 0;
const one = () => new Promise((done) => {
  const start = process.hrtime.bigint();
  http.get({ host: u.hostname, port: u.port, path, agent, headers }, (res) => {
    res.resume();
    res.on('end', () => { if (res.statusCode !== 200) errors++; lat.push(Number(process.hrtime.bigint() - start) / 1e6); done(); });
  }).on('error', () => { errors++; done(); });
});
(async () => {
  // One run of 11 s; requests finishing in the first second are warm-up.
  const begin = Date.now();
  const warm = begin + 1000;
  const stopAt = begin + 11000;
  let counted = 0;
  await Promise.all(
    Array.from({ length: 50 }, async () => {
      while (Date.now() < stopAt) {
        const before = lat.length;
        await one();
        if (Date.now() < warm) lat.length = before;
        else counted++;
      }
    }),
  );
  const elapsed = (Math.min(Date.now(), stopAt) - warm) / 1000;
  lat.sort((a, b) => a - b);
  if (lat.length === 0) {
    console.log(`single-row reads at 50 connections: no request completed (errors ${errors}) OVER BUDGET`);
  } else {
    const rps = counted / elapsed;
    const p99 = lat[Math.min(lat.length - 1, Math.floor(lat.length * 0.99))];
    console.log(`single-row reads at 50 connections (node load generator, shares the CPU): ${rps.toFixed(0)}/s, p50 ${lat[lat.length >> 1].toFixed(2)} ms, p99 ${p99.toFixed(2)} ms, errors ${errors} (budget 8,000/s, p99 10 ms) ${rps >= 8000 && p99 < 10 ? 'OK' : 'OVER BUDGET'}`);
  }
  agent.destroy();
})();
JS
fi
