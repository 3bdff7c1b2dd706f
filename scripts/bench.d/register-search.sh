#!/usr/bin/env bash
# Register search on a store of 10,000 items (budget: the answer within 100 ms of the
# debounce). Fills the optimised server's database with the demo business at that size,
# then times the register's text search read through the REST API, as the till sends it:
# the item columns with their collections, the store, active items, name or code
# containing the text, by name, 24 rows.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/bench.d/lib/server.sh"
items=${TALLO_BENCH_ITEMS:-10000}

password=$(python3 -c 'import secrets; print("bench-" + secrets.token_hex(8) + "-1")')
pin=$(python3 -c 'import secrets; print(str(secrets.randbelow(9000) + 1000))')
start=$(date +%s.%N)
"$bin" demo --data "$data" --items "$items" --email bench-register@example.test \
  --password "$password" --owner-pin "$pin" >"$data/demo.txt"
echo "demo business with $items items written in $(python3 -c "print(f'{$(date +%s.%N) - $start:.1f}')") s"

node - "$url" "$key" "$password" "$pin" "$items" <<'JS'
const [url, key, password, pin, items] = process.argv.slice(2);
const json = async (path, init = {}) => {
  const res = await fetch(url + path, init);
  const body = await res.json();
  if (res.status >= 300) throw new Error(`${path}: ${res.status} ${JSON.stringify(body)}`);
  return body;
};
const base = { apikey: key, 'Content-Type': 'application/json' };
const auth = await json('/auth/v1/token?grant_type=password', {
  method: 'POST',
  headers: base,
  body: JSON.stringify({ email: 'bench-register@example.test', password }),
});
const account = { ...base, Authorization: `Bearer ${auth.access_token}` };
const session = await json('/rest/v1/rpc/unlock_with_pin', {
  method: 'POST',
  headers: account,
  body: JSON.stringify({ p_pin: pin, p_device_id: 'bench-register' }),
});
const headers = { ...account, 'x-tallo-session': session.token };
const [store] = await json('/rest/v1/stores?select=id&order=created_at.asc&limit=1', { headers });

// The till's search text: `\`, `%` and `_` escaped, "*" for PostgREST's wildcard.
const search = (text) => {
  const pattern = `*${text.replace(/[\\%_]/g, (c) => `\\${c}`)}*`;
  const q = new URLSearchParams({
    select: 'id,name,sku,category,price,active,reorder_point,product_collections(collection_id)',
    store_id: `eq.${store.id}`,
    active: 'eq.true',
    or: `(name.ilike.${pattern},sku.ilike.${pattern})`,
    order: 'name.asc',
    limit: '24',
  });
  return `/rest/v1/products?${q}`;
};
const time = async (text) => {
  const begin = performance.now();
  const res = await fetch(url + search(text), { headers });
  const rows = await res.json();
  if (res.status !== 200) throw new Error(`${text}: ${res.status} ${JSON.stringify(rows)}`);
  return [performance.now() - begin, rows.length];
};

// What a cashier types: a word, a word and a size, a code prefix, a maker, a miss.
const texts = ['sugar', 'rice 1 kg', 'cooking oil 2', '600100', 'mzuzu', 'soap', 'zzz', 'a'];
for (const t of texts) await time(t);
const all = [];
for (const t of texts) {
  const runs = [];
  let rows = 0;
  for (let i = 0; i < 25; i++) {
    const [ms, n] = await time(t);
    runs.push(ms);
    rows = n;
  }
  runs.sort((a, b) => a - b);
  all.push(...runs);
  console.log(
    `  "${t}": ${rows} rows, median ${runs[runs.length >> 1].toFixed(1)} ms, worst ${runs[runs.length - 1].toFixed(1)} ms`,
  );
}
all.sort((a, b) => a - b);
const p95 = all[Math.floor(all.length * 0.95)];
const med = all[all.length >> 1];
console.log(
  `register search on a ${Number(items).toLocaleString('en')}-item store: median ${med.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms (budget 100 ms) ${p95 < 100 ? 'OK' : 'OVER BUDGET'}`,
);
JS
