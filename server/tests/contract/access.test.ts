/**
 * Row access through the real client: the account alone reads only what the PIN screen
 * needs, a live staff session opens the rest, an ended session answers "Locked", and no
 * read crosses into another business.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { randomUUID } from 'node:crypto';
import { startServer, type TestServer } from './harness';
import { addItems, newShop, tillClient, type Shop } from './rest-fixture';

let server: TestServer;
let a: Shop;
let b: Shop;

beforeAll(async () => {
  server = await startServer();
  a = await newShop(server, '1357');
  b = await newShop(server, '2468');
  addItems(server, a, [
    { id: randomUUID(), name: 'Soap A', sku: 'A1', price: 500, qty: 100, cost: 300 },
  ]);
  addItems(server, b, [
    { id: randomUUID(), name: 'Soap B', sku: 'B1', price: 600, qty: 100, cost: 400 },
  ]);
});
afterAll(() => server.stop());

describe('before a staff member unlocks', () => {
  it('reads its business, stores and payment methods only', async () => {
    const client = a.account.client;
    const business = await client
      .from('businesses')
      .select('id,name,currency,tax_rate,tax_inclusive');
    expect(business.data).toEqual([
      {
        id: a.businessId,
        name: 'Chikondi Stores',
        currency: 'MWK',
        tax_rate: 0,
        tax_inclusive: true,
      },
    ]);
    const stores = await client.from('stores').select('id').order('created_at');
    expect(stores.data).toEqual([{ id: a.storeId }]);
    const methods = await client
      .from('store_payment_methods')
      .select('store_id,code')
      .order('code');
    expect(methods.error).toBeNull();
    for (const table of ['products', 'sales', 'staff', 'product_costs', 'expenses']) {
      const hidden = await client.from(table).select('*');
      expect([table, hidden.status, hidden.data]).toEqual([table, 200, []]);
    }
  });
});

describe('with a live staff session', () => {
  it('reads the business rows and never another business', async () => {
    const own = await a.till.from('products').select('name, product_costs(cost)');
    expect(own.data).toEqual([{ name: 'Soap A', product_costs: { cost: 3 } }]);
    const staff = await a.till.from('staff').select('id,name,store_id,active,is_owner,permissions');
    expect(staff.data).toHaveLength(1);
    expect(staff.data![0].is_owner).toBe(true);
    // A session token of business A presented with account B's token opens nothing.
    const crossed = tillClient(server, b.account, a.token);
    const seen = await crossed.from('products').select('name');
    expect(seen.data ?? []).not.toContainEqual({ name: 'Soap A' });
  });

  it('answers "Locked" once the session has ended', async () => {
    const shop = await newShop(server, '9753');
    const before = await shop.till.from('sales').select('id');
    expect(before.error).toBeNull();
    await shop.account.client.rpc('lock_session', { p_token: shop.token });
    const after = await shop.till.from('sales').select('id');
    expect(after.error?.message).toContain('Locked');
    const stores = await shop.till.from('stores').select('id');
    expect(stores.error).toBeNull();
  });
});
