/**
 * Test-only fixture loader for the REST contract tests: a signed-up account with its
 * business set up and the owner unlocked (through the real procedures), plus item and
 * sale rows written straight into the server's database (its SQLite file, or its
 * PostgreSQL database through psql), because no procedure in these suites writes them.
 */
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { memoryStorage, psql, type Account, type TestServer } from './harness';

export interface Shop {
  account: Account;
  businessId: string;
  storeId: string;
  token: string; // live staff session of the owner
  till: SupabaseClient; // account token + staff session header, as the interface sends them
}

export async function newShop(server: TestServer, pin = '2468'): Promise<Shop> {
  const account = await server.newAccount();
  const setup = await account.client.rpc('setup_business', {
    p_name: 'Chikondi Stores',
    p_currency: 'MWK',
    p_store_name: 'Main store',
    p_store_type: 'direct',
    p_owner_name: 'Chikondi',
    p_pin: pin,
    p_payment_methods: ['cash', 'airtel_money'],
  });
  if (setup.error) throw new Error(setup.error.message);
  const unlocked = await account.client.rpc('unlock_with_pin', {
    p_pin: pin,
    p_device_id: randomUUID(),
  });
  if (unlocked.error || !unlocked.data?.ok)
    throw new Error(`unlock failed: ${JSON.stringify(unlocked)}`);
  const stores = await account.client.from('stores').select('id').order('created_at');
  const business = await account.client.from('businesses').select('id').single();
  if (business.error || stores.error) throw new Error('no business after set-up');
  return {
    account,
    businessId: business.data.id as string,
    storeId: (stores.data[0] as { id: string }).id,
    token: unlocked.data.token as string,
    till: tillClient(server, account, unlocked.data.token as string),
  };
}

// Node 20 has no WebSocket; the realtime client is never connected in these tests.
class NoSocket {
  constructor() {
    throw new Error('realtime is not used');
  }
}

export function tillClient(server: TestServer, account: Account, token: string): SupabaseClient {
  return createClient(server.url, server.key, {
    realtime: { transport: NoSocket as never },
    auth: { storage: memoryStorage(), persistSession: false, autoRefreshToken: false },
    global: {
      headers: {
        Authorization: `Bearer ${account.session.access_token}`,
        'x-tallo-session': token,
      },
    },
  });
}

const lit = (v: string | number | boolean | null): string =>
  v === null ? 'NULL' : typeof v === 'string' ? `'${v.replace(/'/g, "''")}'` : String(Number(v));

/** Runs SQL in one transaction on the server's database. */
export function sql(server: TestServer, text: string): void {
  if (server.dbUrl) {
    execFileSync(psql, [server.dbUrl, '-v', 'ON_ERROR_STOP=1', '-q', '-1'], {
      input: text,
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    return;
  }
  execFileSync('sqlite3', ['-bail', join(server.dataDir, 'tallo.db')], {
    input: `PRAGMA busy_timeout = 5000;\nBEGIN IMMEDIATE;\n${text}\nCOMMIT;\n`,
    stdio: ['pipe', 'pipe', 'pipe'],
  });
}

const at = (minutes: number) =>
  new Date(Date.UTC(2026, 0, 5, 9, minutes)).toISOString().replace('Z', '+00:00');

export interface Item {
  id: string;
  name: string;
  sku: string | null;
  price: number; // hundredths
  active?: boolean;
  qty?: number | null; // hundredths in store_stock; null: no stock row
  cost?: number;
}

export function addItems(server: TestServer, shop: Shop, items: Item[]): void {
  const rows = items.map((it, i) => {
    const stamp = lit(at(i % 60));
    let s =
      `INSERT INTO products (id, business_id, store_id, name, sku, price, active, created_at, updated_at) VALUES ` +
      `(${lit(it.id)}, ${lit(shop.businessId)}, ${lit(shop.storeId)}, ${lit(it.name)}, ${lit(it.sku)}, ` +
      `${it.price}, ${it.active === false ? 'FALSE' : 'TRUE'}, ${stamp}, ${stamp});`;
    if (it.qty !== null && it.qty !== undefined) {
      s +=
        `INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) VALUES ` +
        `(${lit(shop.storeId)}, ${lit(it.id)}, ${lit(shop.businessId)}, ${it.qty}, ${stamp});`;
    }
    if (it.cost !== undefined) {
      s += `INSERT INTO product_costs (product_id, business_id, cost, updated_at) VALUES (${lit(it.id)}, ${lit(shop.businessId)}, ${it.cost}, ${stamp});`;
    }
    return s;
  });
  sql(server, rows.join('\n'));
}

/** A completed sale of the given lines (qty and price in hundredths), paid in one method. */
export function addSale(
  server: TestServer,
  shop: Shop,
  sale: {
    id: string;
    number: number;
    minute: number;
    lines: { item: Item | null; name: string; qty: number; price: number }[];
    method: string;
  },
): void {
  const total = sale.lines.reduce((sum, l) => sum + Math.round((l.qty * l.price) / 100), 0);
  const stamp = lit(at(sale.minute));
  let s =
    `INSERT INTO sales (id, business_id, store_id, number, kind, status, total, paid, tax, tax_rate, tax_inclusive, discount, refunded, payment_method, created_at, recorded_at) VALUES ` +
    `(${lit(sale.id)}, ${lit(shop.businessId)}, ${lit(shop.storeId)}, ${sale.number}, 'sale', 'completed', ${total}, ${total}, 0, 0, TRUE, 0, 0, ${lit(sale.method)}, ${stamp}, ${stamp});`;
  sale.lines.forEach((l, i) => {
    s +=
      `INSERT INTO sale_items (id, business_id, sale_id, line_no, product_id, name, qty, price, discount, refunded_qty, created_at) VALUES ` +
      `(${lit(randomUUID())}, ${lit(shop.businessId)}, ${lit(sale.id)}, ${i + 1}, ${lit(l.item?.id ?? null)}, ${lit(l.name)}, ${l.qty}, ${l.price}, 0, 0, ${stamp});`;
  });
  s +=
    `INSERT INTO payments (id, business_id, sale_id, store_id, kind, method, amount, created_at) VALUES ` +
    `(${lit(randomUUID())}, ${lit(shop.businessId)}, ${lit(sale.id)}, ${lit(shop.storeId)}, 'sale', ${lit(sale.method)}, ${total}, ${stamp});`;
  sql(server, s);
}
