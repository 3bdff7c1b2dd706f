#!/usr/bin/env bash
# Checkout budgets on the optimised server with SQLite: a 5-line `checkout_ref` sale
# through the HTTP API against a bare in-process SQLite transaction writing the same rows
# with the server's PRAGMAs (budget: at most 2x at 1 client, at most 1.4x at 8), and 20
# tills (20 staff sessions) selling at once: throughput and p99. TALLO_BENCH_SECONDS sets
# the length of each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/bench.d/lib/server.sh"

password=$(python3 -c 'import secrets; print("bench-" + secrets.token_hex(8) + "-1")')
pin=$(python3 -c 'import secrets; print(str(secrets.randbelow(9000) + 1000))')
"$bin" demo --data "$data" --items 500 --email bench-checkout@example.test \
  --password "$password" --owner-pin "$pin" >"$data/demo.txt"

python3 "$root/scripts/bench.d/lib/checkout_load.py" "$url" "$key" "$data/tallo.db" \
  bench-checkout@example.test "$password" "$pin" "${TALLO_BENCH_SECONDS:-5}"
