#!/usr/bin/env bash
# Checkout budgets. On SQLite: a 5-line `checkout_ref` sale through the HTTP API against a
# bare in-process SQLite transaction writing the same rows with the server's PRAGMAs
# (budget: at most 2x at 1 client, at most 1.4x at 8), and 20 tills (20 staff sessions)
# selling at once: throughput and p99. On a throw-away PostgreSQL cluster, when installed:
# checkouts against pgbench's tpcb-like rate at the same clients (budget: at least 0.6x).
# TALLO_BENCH_SECONDS sets the length of each run; TALLO_BENCH_PG=0 skips PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pgbin=/usr/lib/postgresql/15/bin
seconds=${TALLO_BENCH_SECONDS:-5}
password=$(python3 -c 'import secrets; print("bench-" + secrets.token_hex(8) + "-1")')
pin=$(python3 -c 'import secrets; print(str(secrets.randbelow(9000) + 1000))')
email=bench-checkout@example.test

# The demo business, 20 tills hired on it, and the runs; "$@" names the database.
measure() {
  # shellcheck source=lib/server.sh
  source "$root/scripts/bench.d/lib/server.sh" "$@"
  local db=${db_url:-$data/tallo.db}
  "$bin" demo --data "$data" --db "$db" --items 500 --email "$email" --password "$password" \
    --owner-pin "$pin" >"$data/demo.txt"
  python3 "$root/scripts/bench.d/lib/checkout_load.py" "$url" "$key" "$db" "$email" "$password" \
    "$pin" --seconds "$seconds" ${pg_args[@]+"${pg_args[@]}"}
}

(measure)

if [ "${TALLO_BENCH_PG:-1}" = 0 ] || [ ! -x "$pgbin/pgbench" ]; then exit 0; fi
echo "--- on PostgreSQL 15 (durable commits, as installed)"
# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
work=$(mktemp -d)
trap 'as_owner "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
if [ "$(id -u)" = 0 ]; then chown postgres "$work"; fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
as_owner "$pgbin/initdb" -D "$work/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
as_owner "$pgbin/pg_ctl" -D "$work/data" -l "$work/postgres.log" -w -o \
  "-k $work -p $port -c listen_addresses='' -c max_connections=100" start >/dev/null
# libpq lets host= in the query name the socket folder; the URL host only keeps it parseable.
pg_url() { echo "postgresql://postgres@localhost/$1?host=$work&port=$port"; }
"$pgbin/psql" "$(pg_url postgres)" -qc 'CREATE DATABASE pgbench'
# Scale 20: each of up to 20 clients has a branch row of its own, as pgbench advises.
"$pgbin/pgbench" -i -q -s 20 "$(pg_url pgbench)" >/dev/null 2>&1
db_url=$(pg_url postgres)
pg_args=(--pg "$pgbin" "$(pg_url pgbench)")
(measure --db "$db_url")
