"""Checkout budgets: a 5-line `checkout_ref` sale through the HTTP API against a bare
in-process SQLite transaction writing the same rows, and many tills selling at once.

On PostgreSQL (--pg) the server is measured against pgbench's tpcb-like script at the
same number of clients on the same cluster instead.
"""

import argparse
import hashlib
import http.client
import json
import random
import re
import sqlite3
import subprocess
import sys
import threading
import time
import urllib.parse
import uuid

cli = argparse.ArgumentParser()
for name in ("url", "key", "db", "email", "password", "owner_pin"):
    cli.add_argument(name)
cli.add_argument("--seconds", type=float, default=5.0)
cli.add_argument("--pg", nargs=2, metavar=("PGBIN", "BENCH_DB_URL"),
                 help="the database is PostgreSQL; pgbench runs on BENCH_DB_URL")
opt = cli.parse_args()
url, key, email, password, owner_pin, seconds = (opt.url, opt.key, opt.email, opt.password,
                                                  opt.owner_pin, opt.seconds)
host = urllib.parse.urlparse(url)
LINES = 5
TILLS = 20


class Client:
    """One keep-alive connection, as one till holds."""

    def __init__(self, token=None):
        self.conn = http.client.HTTPConnection(host.hostname, host.port)
        self.token = token

    def call(self, method, path, body=None):
        headers = {"apikey": key, "Content-Type": "application/json",
                   "Authorization": f"Bearer {self.token or key}"}
        self.conn.request(method, path, json.dumps(body) if body is not None else None, headers)
        res = self.conn.getresponse()
        out = json.loads(res.read() or "null")
        if res.status >= 300:
            raise RuntimeError(f"{path}: {res.status} {out}")
        return out

    def rpc(self, name, args):
        return self.call("POST", f"/rest/v1/rpc/{name}", args)


# The demo owner signs in; 20 people who may sell are hired and each unlocks a till.
owner = Client()
owner.token = owner.call("POST", "/auth/v1/token?grant_type=password",
                         {"email": email, "password": password})["access_token"]
owner_session = owner.rpc("unlock_with_pin", {"p_pin": owner_pin, "p_device_id": str(uuid.uuid4())})["token"]

if opt.pg:
    def rows(sql, *params):
        """psql, the values written in as quoted text (they are this run's own ids)."""
        parts = sql.split("?")
        text = parts[0] + "".join("'" + str(v).replace("'", "''") + "'" + rest for v, rest in zip(params, parts[1:]))
        out = subprocess.run([f"{opt.pg[0]}/psql", opt.db, "-v", "ON_ERROR_STOP=1", "-AtF", "\t", "-c", text],
                             check=True, capture_output=True, text=True).stdout
        return [tuple(int(c) if c.lstrip("-").isdigit() else c for c in r.split("\t")) for r in out.splitlines()]
else:
    db = sqlite3.connect(opt.db, timeout=30, isolation_level=None)

    def rows(sql, *params):
        return db.execute(sql, params).fetchall()

store, business = rows("SELECT id, business_id FROM stores WHERE archived_at IS NULL AND store_type = 'direct' "
                       "ORDER BY created_at LIMIT 1")[0]
sessions = []
while len(sessions) < TILLS:
    pin = str(random.randrange(100000, 1000000))
    try:
        owner.rpc("save_staff", {"p_token": owner_session, "p_id": None, "p_name": f"Till {len(sessions) + 1}",
                                 "p_permissions": ["sell"], "p_pin": pin, "p_store": None, "p_active": True})
    except RuntimeError as e:  # the rare PIN someone already uses
        if "already uses that PIN" not in str(e):
            raise
        continue
    sessions.append(owner.rpc("unlock_with_pin", {"p_pin": pin, "p_device_id": str(uuid.uuid4())})["token"])

# Active items of the store, stocked so no till runs out during the run.
products = [r[0] for r in rows(
    "SELECT s.product_id FROM store_stock s JOIN products p ON p.id = s.product_id "
    "WHERE s.store_id = ? AND p.active ORDER BY s.product_id LIMIT 200", store)]
rows("UPDATE store_stock SET qty = 100000000000 WHERE store_id = ?", store)
assert len(products) >= LINES * 4, "the demo store has too few stocked items"


def sale_args(token):
    return {"p_token": token, "p_client_ref": str(uuid.uuid4()), "p_store": store, "p_kind": "sale",
            "p_items": [{"product_id": p, "qty": 1 + (i % 3)} for i, p in enumerate(random.sample(products, LINES))],
            "p_payment": 100_000_000, "p_method": "cash", "p_customer_name": None,
            "p_customer_phone": None, "p_note": None}


def run_tills(tokens, seconds):
    """Each till sells back to back on its own connection; answers throughput and latencies."""
    lat, errors = [], []
    lock = threading.Lock()
    stop_at = time.perf_counter() + seconds

    def till(token):
        c = Client(owner.token)
        mine = []
        while time.perf_counter() < stop_at:
            args = sale_args(token)
            t = time.perf_counter()
            try:
                c.rpc("checkout_ref", args)
            except Exception as e:  # noqa: BLE001 - counted and shown below
                errors.append(str(e)[:200])
                continue
            mine.append(time.perf_counter() - t)
        with lock:
            lat.extend(mine)

    begin = time.perf_counter()
    threads = [threading.Thread(target=till, args=(t,)) for t in tokens]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return len(lat) / (time.perf_counter() - begin), sorted(lat), errors


def pct(lat, p):
    return lat[min(len(lat) - 1, int(len(lat) * p))] * 1000


# The bare transaction: the same PRAGMAs the server's writer uses, the same rows.
def bare_connection(path):
    c = sqlite3.connect(path, timeout=30, isolation_level=None, check_same_thread=False)
    assert c.execute("PRAGMA journal_mode = WAL").fetchone()[0] == "wal"
    c.execute("PRAGMA synchronous = FULL")
    c.execute("PRAGMA foreign_keys = ON")
    return c


def bare_sale(c, staff, shift):
    now = time.strftime("%Y-%m-%dT%H:%M:%S.000+00:00", time.gmtime())
    items = [(p, 100 * (1 + i % 3)) for i, p in enumerate(random.sample(products, LINES))]
    ids = [p for p, _ in items]
    marks = ",".join("?" * LINES)
    sale = str(uuid.uuid4())
    c.execute("BEGIN IMMEDIATE")
    number = c.execute("INSERT INTO business_counters (business_id, name, value) VALUES (?, 'sales', 1) "
                       "ON CONFLICT (business_id, name) DO UPDATE SET value = business_counters.value + 1 "
                       "RETURNING value", (business,)).fetchone()[0]
    priced = {r[0]: r[1:] for r in c.execute(
        f"SELECT id, name, price FROM products WHERE business_id = ? AND id IN ({marks})", (business, *ids))}
    costs = dict(c.execute(f"SELECT product_id, cost FROM product_costs WHERE business_id = ? "
                           f"AND product_id IN ({marks})", (business, *ids)).fetchall())
    total = sum(priced[p][1] * q // 100 for p, q in items)
    digest = hashlib.sha256(json.dumps(items).encode()).hexdigest()
    c.execute("INSERT INTO sales (id, business_id, store_id, number, client_ref, request_digest, kind, status, "
              "total, paid, tax, tax_rate, tax_inclusive, discount, payment_method, customer_name, "
              "customer_phone, note, created_at, recorded_at, created_by) "
              "VALUES (?, ?, ?, ?, ?, ?, 'sale', 'completed', ?, ?, 0, 0, 0, 0, 'cash', NULL, NULL, NULL, ?, ?, ?)",
              (sale, business, store, number, str(uuid.uuid4()), digest, total, total, now, now, staff))
    for n, (p, q) in enumerate(items, 1):
        line = str(uuid.uuid4())
        c.execute("INSERT INTO sale_items (id, business_id, sale_id, line_no, product_id, name, qty, price, "
                  "discount, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                  (line, business, sale, n, p, priced[p][0], q, priced[p][1], now))
        c.execute("INSERT INTO sale_item_costs (sale_item_id, business_id, cost) VALUES (?, ?, ?)",
                  (line, business, costs.get(p, 0)))
    for p, q in sorted(items):
        balance = c.execute("INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) "
                            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (store_id, product_id) DO UPDATE SET "
                            "qty = store_stock.qty + excluded.qty, updated_at = excluded.updated_at RETURNING qty",
                            (store, p, business, -q, now)).fetchone()[0]
        c.execute("INSERT INTO stock_movements (id, business_id, store_id, product_id, delta, balance_after, "
                  "reason, note, ref_id, staff_id, created_at) VALUES (?, ?, ?, ?, ?, ?, 'sale', NULL, ?, ?, ?)",
                  (str(uuid.uuid4()), business, store, p, -q, balance, sale, staff, now))
    c.execute("INSERT INTO payments (id, business_id, sale_id, store_id, shift_id, kind, method, amount, "
              "tendered, staff_id, created_at) VALUES (?, ?, ?, ?, ?, 'sale', 'cash', ?, ?, ?, ?)",
              (str(uuid.uuid4()), business, sale, store, shift, total, total, staff, now))
    c.execute("COMMIT")


def run_bare(path, clients, seconds):
    """Writers of one process take turns at a lock, as an in-process program would,
    rather than sleeping in SQLite's busy handler."""
    setup = bare_connection(path)
    staff = setup.execute("SELECT id FROM staff WHERE business_id = ? LIMIT 1", (business,)).fetchone()[0]
    shift = setup.execute("SELECT id FROM cash_shifts WHERE store_id = ? AND status = 'open'", (store,)).fetchone()[0]
    turn = threading.Lock()
    lat = []
    stop_at = time.perf_counter() + seconds

    def writer():
        c = bare_connection(path)
        mine = []
        while time.perf_counter() < stop_at:
            t = time.perf_counter()
            with turn:
                bare_sale(c, staff, shift)
            mine.append(time.perf_counter() - t)
        with turn:
            lat.extend(mine)

    begin = time.perf_counter()
    threads = [threading.Thread(target=writer) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return len(lat) / (time.perf_counter() - begin), sorted(lat)


def line(what, rate, lat, errors=()):
    err = f", {len(errors)} errors (first: {errors[0]})" if errors else ""
    return f"{what}: {rate:,.0f}/s, p50 {pct(lat, 0.5):.2f} ms, p99 {pct(lat, 0.99):.2f} ms{err}"


run_tills(sessions[:1], 1.0)  # warm-up; also opens the store's cash drawer shift


def plural(n, word):
    return f"{n} {word}{'s' if n > 1 else ''}"


def pgbench(clients):
    out = subprocess.run([f"{opt.pg[0]}/pgbench", "-n", "-b", "tpcb-like", "-c", str(clients), "-j",
                          str(min(clients, 4)), "-T", str(max(1, round(seconds))), opt.pg[1]],
                         check=True, capture_output=True, text=True).stdout
    return float(re.search(r"tps = ([0-9.]+)", out).group(1))


if opt.pg:
    for clients in (1, 8, TILLS):
        rate, lat, errors = run_tills(sessions[:clients], seconds)
        bench = pgbench(clients)
        ratio = rate / bench
        print(line(f"PostgreSQL checkout_ref, 5 lines, {plural(clients, 'client')}", rate, lat, errors))
        print(f"  pgbench tpcb-like at {plural(clients, 'client')}: {bench:,.0f}/s; checkouts are {ratio:.2f}x of it "
              f"(budget at least 0.6x) {'OK' if ratio >= 0.6 and not errors else 'UNDER BUDGET'}")
else:
    bare_path = opt.db + ".bare"
    with sqlite3.connect(bare_path) as copy:
        db.backup(copy)
    best_bare = 0.0
    for clients, budget in ((1, 2.0), (8, 1.4)):
        rate, lat, errors = run_tills(sessions[:clients], seconds)
        bare_rate, bare_lat = run_bare(bare_path, clients, seconds)
        # SQLite writes one transaction at a time: more writers can only add waiting, so
        # the ratio is taken against the best bare rate seen.
        best_bare = max(best_bare, bare_rate)
        ratio = best_bare / rate if rate else float("inf")
        print(line(f"checkout_ref, 5 lines, {plural(clients, 'client')}", rate, lat, errors))
        print(line(f"bare SQLite transaction, same rows, {plural(clients, 'writer')}", bare_rate, bare_lat))
        print(f"  cost ratio at {plural(clients, 'client')}: {ratio:.2f}x against {best_bare:,.0f} bare/s "
              f"(budget {budget}x) {'OK' if ratio <= budget and not errors else 'OVER BUDGET'}")
    rate, lat, errors = run_tills(sessions, seconds)
    print(line(f"{len(sessions)} tills selling at once (20 staff sessions)", rate, lat, errors))

# The run must leave what it promises: one gapless, unique number per sale.
count, low, high, distinct = rows(
    "SELECT COUNT(*), MIN(number), MAX(number), COUNT(DISTINCT number) FROM sales WHERE business_id = ?",
    business)[0]
ok = count == distinct == high - low + 1
print(f"  {count:,} sales recorded, numbers {low}..{high} {'unique and gapless' if ok else 'BROKEN'}")
if not ok:
    sys.exit(1)
