/**
 * REST reads through the real supabase-js client, as the interface calls them:
 * embedding, every filter with awkward values, order, range, count, single and
 * maybeSingle, HEAD counts, and the refusal of table writes.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { randomUUID } from 'node:crypto';
import { startServer, type TestServer } from './harness';
import { addItems, addSale, newShop, type Item, type Shop } from './rest-fixture';

let server: TestServer;
let shop: Shop;

const awkward = [
  'Q&A: 100% "x,y" (a\\b)',
  'Ünïcödé chips',
  'a,b',
  'q"r',
  'x\\y',
  '50% off_deal',
  'Sugar 1kg',
];
const items: Item[] = awkward.map((name, i) => ({
  id: randomUUID(),
  name,
  sku: i === 6 ? null : `SKU-${i}`,
  price: 1250 + i,
  qty: i === 5 ? null : i * 100 + 50,
  active: i !== 1,
}));

beforeAll(async () => {
  server = await startServer();
  shop = await newShop(server);
  addItems(server, shop, items);
  addSale(server, shop, {
    id: randomUUID(),
    number: 1,
    minute: 1,
    method: 'cash',
    lines: [
      { item: items[0], name: items[0].name, qty: 200, price: 1250 },
      { item: null, name: 'Loose rice', qty: 150, price: 99 },
    ],
  });
  addSale(server, shop, {
    id: randomUUID(),
    number: 2,
    minute: 2,
    method: 'airtel_money',
    lines: [{ item: items[6], name: 'Sugar 1kg', qty: 100, price: 1256 }],
  });
});
afterAll(() => server.stop());

describe('reads with embeds', () => {
  it('embeds lines and payments with money as decimal numbers', async () => {
    const { data, error } = await shop.till
      .from('sales')
      .select('*, sale_items(id,refunded_qty,name,qty,price,product_id), payments(amount,method)')
      .order('created_at', { ascending: false })
      .limit(1000);
    expect(error).toBeNull();
    expect(data!.map((s) => s.number)).toEqual([2, 1]);
    const first = data![1];
    expect(first.total).toBe(26.49); // 2 × 12.50 + 1.5 × 0.99, rounded to the cent
    expect(first.sale_items.map((l: { name: string; qty: number }) => [l.name, l.qty])).toEqual([
      [items[0].name, 2],
      ['Loose rice', 1.5],
    ]);
    expect(first.payments).toEqual([{ amount: 26.49, method: 'cash' }]);
  });

  it('joins lines to their sale with !inner, filters and orders on the sale', async () => {
    const { data, error } = await shop.till
      .from('sale_items')
      .select('product_id,name,qty,price,sales!inner(number,created_at,status,store_id)')
      .gte('sales.created_at', '2026-01-05T09:02:00Z')
      .eq('sales.store_id', shop.storeId)
      .order('sales(created_at)', { ascending: false });
    expect(error).toBeNull();
    expect(data).toEqual([
      {
        product_id: items[6].id,
        name: 'Sugar 1kg',
        qty: 1,
        price: 12.56,
        sales: expect.objectContaining({ number: 2, status: 'completed' }),
      },
    ]);
  });

  it('gives null for a missing to-one and keeps the nested embed', async () => {
    const { data } = await shop.till
      .from('sale_items')
      .select('name,products(name)')
      .eq('name', 'Loose rice');
    expect(data).toEqual([{ name: 'Loose rice', products: null }]);
  });

  it('refuses an ambiguous embed and accepts its hint', async () => {
    const ambiguous = await shop.till.from('sales').select('number,staff(name)');
    expect(ambiguous.status).toBe(300);
    expect(ambiguous.error?.code).toBe('PGRST201');
    const hinted = await shop.till
      .from('sales')
      .select('number,staff!sales_created_by_fkey(name)')
      .limit(1);
    expect(hinted.error).toBeNull();
  });
});

describe('filters with awkward values', () => {
  it.each(awkward)('eq finds %s exactly', async (name) => {
    const { data, error } = await shop.till.from('products').select('name').eq('name', name);
    expect(error).toBeNull();
    expect(data).toEqual([{ name }]);
  });

  it('in quotes what needs quoting', async () => {
    const { data } = await shop.till
      .from('products')
      .select('name')
      .in('name', ['a,b', 'q"r', 'x\\y', 'Ünïcödé chips', '(none)'])
      .order('name');
    expect(data!.map((r) => r.name).sort()).toEqual(['Ünïcödé chips', 'a,b', 'q"r', 'x\\y'].sort());
  });

  it('ilike treats % and * as wildcards and \\ as escape', async () => {
    const wild = await shop.till.from('products').select('name').ilike('name', '%50\\% OFF\\_%');
    expect(wild.data).toEqual([{ name: '50% off_deal' }]);
    const star = await shop.till.from('products').select('name').ilike('name', '*ÜNÏ*');
    expect(star.data).toEqual([{ name: 'Ünïcödé chips' }]);
  });

  it('or, not, is and comparisons combine', async () => {
    const { data, error } = await shop.till
      .from('products')
      .select('name')
      .or('name.eq."a,b",and(price.gte.12.53,price.lte.12.54)')
      .not('sku', 'is', null)
      .neq('name', 'nothing')
      .order('price');
    expect(error).toBeNull();
    expect(data!.map((r) => r.name)).toEqual(['a,b', 'q"r', 'x\\y']);
    const inactive = await shop.till.from('products').select('name').is('active', false);
    expect(inactive.data).toEqual([{ name: 'Ünïcödé chips' }]);
    const cheap = await shop.till
      .from('products')
      .select('name')
      .lt('price', 12.51)
      .gt('price', 12.49);
    expect(cheap.data).toEqual([{ name: awkward[0] }]);
  });

  it('answers malformed filters with PGRST100', async () => {
    const res = await shop.till.from('products').select('name').filter('price', 'eqx', '5');
    expect(res.status).toBe(400);
    expect(res.error?.code).toBe('PGRST100');
    const bad = await shop.till.from('products').select('name').eq('price', '12.345');
    expect(bad.error?.code).toBe('22P02');
  });
});

describe('order, range, count, single', () => {
  it('orders with nulls first and pages with an exact count', async () => {
    const page = await shop.till
      .from('products')
      .select('name,sku', { count: 'exact' })
      .order('sku', { nullsFirst: true })
      .range(0, 2);
    expect(page.status).toBe(206);
    expect(page.count).toBe(7);
    expect(page.data![0]).toEqual({ name: 'Sugar 1kg', sku: null });
    expect(page.data).toHaveLength(3);
    const beyond = await shop.till
      .from('products')
      .select('name', { count: 'exact' })
      .range(20, 29);
    expect(beyond.status).toBe(416);
    expect(beyond.error?.code).toBe('PGRST103');
  });

  it('counts with HEAD', async () => {
    const { data, count, status } = await shop.till
      .from('sales')
      .select('*', { count: 'exact', head: true })
      .eq('status', 'completed');
    expect([data, count, status]).toEqual([null, 2, 200]);
  });

  it('single and maybeSingle', async () => {
    const one = await shop.till.from('products').select('name').eq('sku', 'SKU-2').single();
    expect(one.data).toEqual({ name: 'a,b' });
    const none = await shop.till.from('products').select('name').eq('sku', 'none').single();
    expect(none.status).toBe(406);
    expect(none.error?.code).toBe('PGRST116');
    expect(none.error?.details).toContain('0 rows');
    const maybe = await shop.till.from('products').select('name').eq('sku', 'none').maybeSingle();
    expect([maybe.data, maybe.error]).toEqual([null, null]);
  });

  it('reads stock levels as decimal numbers', async () => {
    const { data } = await shop.till
      .from('store_stock')
      .select('product_id,qty')
      .eq('store_id', shop.storeId)
      .eq('product_id', items[2].id);
    expect(data).toEqual([{ product_id: items[2].id, qty: 2.5 }]);
  });
});

describe('table writes are refused', () => {
  it.each([
    ['insert', () => shop.till.from('products').insert({ name: 'x' })],
    ['update', () => shop.till.from('products').update({ name: 'x' }).eq('id', randomUUID())],
    ['upsert', () => shop.till.from('stores').upsert({ id: randomUUID(), name: 'x' })],
    ['delete', () => shop.till.from('sales').delete().eq('id', randomUUID())],
  ])('%s answers the row-level security refusal', async (_name, call) => {
    const { error, status } = await call();
    expect(status).toBe(403);
    expect(error?.code).toBe('42501');
    expect(error?.message).toMatch(/new row violates row-level security policy for table "\w+"/);
  });

  it('answers 401 without a signed-in account', async () => {
    const { status, error } = await server.client().from('products').insert({ name: 'x' });
    expect(status).toBe(401);
    expect(error?.message).toContain('new row violates row-level security policy');
  });

  it('answers 404 for an unknown table', async () => {
    const { status, error } = await shop.till.from('productz').select('*');
    expect(status).toBe(404);
    expect(error?.code).toBe('PGRST205');
  });
});
