/**
 * A shop to sell in: a server whose database the test can also reach directly (to stock
 * items and to check what a sale wrote), a business with its owner unlocked, and the
 * calls a till makes.
 */
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { join } from 'node:path';
import { expect } from 'vitest';
import { psql, startServer, type Account, type TestServer } from './harness';

export interface Shop {
  server: TestServer;
  /** Rows of a query, as JSON objects (booleans are 0/1 on SQLite). */
  rows(sql: string): Record<string, unknown>[];
  exec(sql: string): void;
  stop(): Promise<void>;
}

/** A server on a database this process can also open: SQLite, or PostgreSQL when set. */
export async function openShop(): Promise<Shop> {
  const server = await startServer();
  const pgUrl = server.dbUrl;
  const file = join(server.dataDir, 'tallo.db');
  const run = (sql: string): string =>
    pgUrl
      ? execFileSync(psql, [pgUrl, '-v', 'ON_ERROR_STOP=1', '-Atqc', sql], { encoding: 'utf8' })
      : execFileSync('sqlite3', ['-cmd', '.timeout 10000', '-json', file, sql], {
          encoding: 'utf8',
        });
  return {
    server,
    rows: (sql) => {
      const out = run(pgUrl ? `SELECT COALESCE(json_agg(t), '[]') FROM (${sql}) t` : sql).trim();
      return out ? (JSON.parse(out) as Record<string, unknown>[]) : [];
    },
    exec: (sql) => void run(sql),
    stop: () => server.stop(),
  };
}

export interface Business {
  account: Account;
  businessId: string;
  storeId: string;
  ownerToken: string;
}

const at = () => new Date().toISOString();

export async function newBusiness(
  shop: Shop,
  opts: { storeType?: 'direct' | 'approval'; methods?: string[]; pin?: string } = {},
): Promise<Business> {
  const account = await shop.server.newAccount();
  const { data, error } = await account.client.rpc('setup_business', {
    p_name: 'Chisomo Traders',
    p_currency: 'MWK',
    p_store_name: 'Main store',
    p_store_type: opts.storeType ?? 'direct',
    p_owner_name: 'Chisomo',
    p_pin: opts.pin ?? '2580',
    p_payment_methods: opts.methods ?? ['cash', 'airtel_money', 'mpamba'],
  });
  expect(error).toBeNull();
  const ownerToken = await unlock(account, opts.pin ?? '2580');
  return { account, businessId: data.business_id, storeId: data.store_id, ownerToken };
}

/** A staff session token for `pin`, on a device of its own unless one is given. */
export async function unlock(
  account: Account,
  pin: string,
  device = randomUUID(),
): Promise<string> {
  const { data, error } = await account.client.rpc('unlock_with_pin', {
    p_pin: pin,
    p_device_id: device,
  });
  expect(error).toBeNull();
  expect(data.ok).toBe(true);
  return data.token as string;
}

/** A person with `permissions` and `pin`, unlocked; answers their token. */
export async function hire(biz: Business, permissions: string[], pin: string): Promise<string> {
  const { error } = await biz.account.client.rpc('save_staff', {
    p_token: biz.ownerToken,
    p_id: null,
    p_name: `Staff ${pin}`,
    p_permissions: permissions,
    p_pin: pin,
    p_store: null,
    p_active: true,
  });
  expect(error).toBeNull();
  return unlock(biz.account, pin);
}

const q = (v: string) => `'${v.replace(/'/g, "''")}'`;

/** An item of the store with `qty` on hand (hundredths are the test's business). */
export function stockItem(
  shop: Shop,
  biz: Business,
  item: { name: string; price: number; qty?: number; cost?: number; active?: boolean },
): string {
  const id = randomUUID();
  const now = q(at());
  const active = item.active === false ? 'FALSE' : 'TRUE';
  shop.exec(
    `INSERT INTO products (id, business_id, store_id, name, price, active, created_at, updated_at) ` +
      `VALUES (${q(id)}, ${q(biz.businessId)}, ${q(biz.storeId)}, ${q(item.name)}, ` +
      `${Math.round(item.price * 100)}, ${active}, ${now}, ${now});` +
      `INSERT INTO product_costs (product_id, business_id, cost, updated_at) VALUES ` +
      `(${q(id)}, ${q(biz.businessId)}, ${Math.round((item.cost ?? 0) * 100)}, ${now});` +
      (item.qty === undefined
        ? ''
        : `INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) VALUES ` +
          `(${q(biz.storeId)}, ${q(id)}, ${q(biz.businessId)}, ${Math.round(item.qty * 100)}, ${now});`),
  );
  return id;
}

export function collection(shop: Shop, biz: Business, pct: number, products: string[]): void {
  const id = randomUUID();
  const now = q(at());
  shop.exec(
    `INSERT INTO collections (id, business_id, name, discount_pct, created_at, updated_at) ` +
      `VALUES (${q(id)}, ${q(biz.businessId)}, ${q(`Off ${pct}`)}, ${pct * 100}, ${now}, ${now});` +
      products
        .map(
          (p) =>
            `INSERT INTO product_collections (collection_id, product_id, business_id, created_at) ` +
            `VALUES (${q(id)}, ${q(p)}, ${q(biz.businessId)}, ${now});`,
        )
        .join(''),
  );
}

export function setStore(
  shop: Shop,
  biz: Business,
  s: { taxRate?: number; inclusive?: boolean; type?: 'direct' | 'approval' },
): void {
  const sets: string[] = [];
  if (s.taxRate !== undefined) sets.push(`tax_rate = ${Math.round(s.taxRate * 100)}`);
  if (s.inclusive !== undefined) sets.push(`tax_inclusive = ${s.inclusive ? 'TRUE' : 'FALSE'}`);
  if (s.type) sets.push(`store_type = ${q(s.type)}`);
  shop.exec(`UPDATE stores SET ${sets.join(', ')} WHERE id = ${q(biz.storeId)}`);
}

export function onHand(shop: Shop, biz: Business, product: string): number {
  const r = shop.rows(
    `SELECT qty FROM store_stock WHERE store_id = ${q(biz.storeId)} AND product_id = ${q(product)}`,
  );
  return r.length ? Number(r[0].qty) / 100 : 0;
}

export interface SaleArgs {
  p_kind?: 'sale' | 'layby';
  p_items: { product_id: string; qty: number }[];
  p_payment?: number;
  p_method?: string;
  p_tenders?: { method: string; amount: number }[];
  p_discounts?: { product_id: string; amount: number }[];
  p_customer_name?: string | null;
  p_customer_phone?: string | null;
  p_note?: string | null;
  p_override_pin?: string;
  p_occurred_at?: string;
  p_client_ref?: string;
}

/** `checkout_ref` as the till sends it: the store, a fresh reference unless given. */
export function checkout(biz: Business, token: string, args: SaleArgs) {
  return biz.account.client.rpc('checkout_ref', {
    p_token: token,
    p_store: biz.storeId,
    p_kind: 'sale',
    p_method: 'cash',
    p_customer_name: null,
    p_customer_phone: null,
    p_note: null,
    p_client_ref: randomUUID(),
    ...args,
  });
}
