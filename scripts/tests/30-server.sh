#!/usr/bin/env bash
# Server suites that need running servers: starts a throw-away PostgreSQL 15 cluster,
# runs the server GoogleTests that need PostgreSQL against it, then the contract suite
# (the real server driven by supabase-js) on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TALLO_BUILD_DIR:-$root/build/test}
export TALLO_SERVER_BIN=${TALLO_SERVER_BIN:-$build/server/tallo-server}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pgbin=/usr/lib/postgresql/15/bin

# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

work=$(mktemp -d "$build/pg.XXXXXX")
cleanup() {
  as_owner "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" = 0 ]; then chown postgres "$work"; fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
as_owner "$pgbin/initdb" -D "$work/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
as_owner "$pgbin/pg_ctl" -D "$work/data" -l "$work/postgres.log" -w -o \
  "-k $work -p $port -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null
# libpq lets host= in the query name the socket folder; the URL host only keeps it parseable.
export TALLO_TEST_PG_URL="postgresql://postgres@localhost/postgres?host=$work&port=$port"

echo "--- server GoogleTests on PostgreSQL"
ctest --test-dir "$build" --output-on-failure -R 'Postgres|Pg' --no-tests=ignore

cd "$root/server/tests/contract"
echo "--- contract suite on SQLite"
TALLO_TEST_PG_URL= npx vitest run
echo "--- contract suite on PostgreSQL"
npx vitest run
