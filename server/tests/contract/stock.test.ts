/**
 * Items and stock through the real client, as the inventory page and the till call them:
 * item codes (unique per store in normal form, any case; generated when none is given;
 * kept when an edit sends none), buying costs by permission, every stock change with its
 * movement and balance, the low-stock list, collections of an item, and refusals by
 * permission and location.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { randomUUID } from 'node:crypto';
import type { SupabaseClient } from '@supabase/supabase-js';
import { startServer, type TestServer } from './harness';
import { newShop, sql, tillClient, type Shop } from './rest-fixture';

let server: TestServer;
let shop: Shop;
let branchId: string;

const stamp = '2026-01-05T09:00:00.000+00:00';

beforeAll(async () => {
  server = await startServer();
  shop = await newShop(server, '1357');
  branchId = randomUUID();
  sql(
    server,
    `INSERT INTO stores (id, business_id, name, store_type, created_at, updated_at) VALUES ` +
      `('${branchId}', '${shop.businessId}', 'Branch', 'direct', '${stamp}', '${stamp}');`,
  );
});
afterAll(() => server.stop());

interface Saved {
  id: string;
}

async function call(till: SupabaseClient, name: string, args: Record<string, unknown>) {
  return till.rpc(name, args);
}

async function saveItem(
  till: SupabaseClient,
  fields: Partial<Record<string, unknown>> & { p_name: string },
  store: string | null = shop.storeId,
): Promise<Saved> {
  const { data, error } = await call(till, 'save_product', {
    p_store: store,
    p_id: null,
    p_sku: null,
    p_category: null,
    p_price: 100,
    p_cost: 0,
    p_active: true,
    p_reorder_point: null,
    ...fields,
  });
  expect(error).toBeNull();
  expect(typeof data).toBe('string');
  return { id: data as string };
}

async function item(id: string) {
  const { data, error } = await shop.till
    .from('products')
    .select('id,name,sku,category,price,active,reorder_point,store_id,product_costs(cost)')
    .eq('id', id)
    .single();
  expect(error).toBeNull();
  return data as unknown as Record<string, unknown> & {
    sku: string;
    product_costs: { cost: number } | null;
  };
}

/** A staff member with the given access, unlocked on a till of their own. */
async function person(permissions: string[], store: string | null = null) {
  const pin = String(100000 + Math.floor(Math.random() * 900000));
  const made = await call(shop.till, 'save_staff', {
    p_id: null,
    p_name: `Staff ${permissions.join(' ')}`,
    p_permissions: permissions,
    p_pin: pin,
    p_store: store,
    p_active: true,
  });
  expect(made.error).toBeNull();
  const unlocked = await shop.account.client.rpc('unlock_with_pin', {
    p_pin: pin,
    p_device_id: randomUUID(),
  });
  expect(unlocked.data?.ok).toBe(true);
  return tillClient(server, shop.account, unlocked.data.token as string);
}

describe('item codes', () => {
  it('generates a code in the auto form for a new item saved without one', async () => {
    const made = await Promise.all(
      [1, 2, 3].map((n) => saveItem(shop.till, { p_name: `Gen ${n}` })),
    );
    const codes = await Promise.all(made.map(async (m) => (await item(m.id)).sku));
    for (const code of codes) expect(code).toMatch(/^S[23456789ABCDEFGHJKLMNPQRSTVWXZ]{10}$/);
    expect(new Set(codes).size).toBe(3);
  });

  it('keeps codes unique per store in normal form, ignoring case', async () => {
    const sugar = await saveItem(shop.till, {
      p_name: 'Sugar 1kg',
      p_sku: 'Ab 12-x',
    });
    expect((await item(sugar.id)).sku).toBe('Ab 12-x');
    const cases = [
      { sku: 'AB 12-X', store: shop.storeId, taken: true },
      { sku: '  ab\t 12-x ', store: shop.storeId, taken: true },
      { sku: 'ab12-x', store: shop.storeId, taken: false },
      { sku: 'AB 12-X', store: branchId, taken: false },
    ];
    for (const c of cases) {
      const res = await call(shop.till, 'save_product', {
        p_store: c.store,
        p_id: null,
        p_name: `Other ${c.sku}`,
        p_sku: c.sku,
        p_category: null,
        p_price: 50,
        p_cost: 0,
        p_active: true,
        p_reorder_point: null,
      });
      if (c.taken) {
        expect([c.sku, res.error]).toMatchObject([
          c.sku,
          {
            code: 'P0001',
            message: 'That code is already on Sugar 1kg. Each item needs its own.',
          },
        ]);
      } else {
        expect([c.sku, res.error]).toEqual([c.sku, null]);
      }
    }
    // The item itself may be saved again with its code in another case.
    const again = await call(shop.till, 'save_product', {
      p_store: shop.storeId,
      p_id: sugar.id,
      p_name: 'Sugar 1 kg',
      p_sku: 'AB 12-X',
      p_category: null,
      p_price: 120,
      p_cost: 0,
      p_active: true,
      p_reorder_point: 8,
    });
    expect(again).toMatchObject({ error: null, data: sugar.id });
    expect(await item(sugar.id)).toMatchObject({
      name: 'Sugar 1 kg',
      sku: 'AB 12-X',
      price: 120,
      reorder_point: 8,
    });
  });

  it('keeps the code of an existing item saved without one, and refuses bad codes', async () => {
    const rice = await saveItem(shop.till, { p_name: 'Rice', p_sku: 'RICE-5' });
    await saveItem(shop.till, {
      p_id: rice.id,
      p_name: 'Rice 5kg',
      p_sku: null,
      p_price: 900,
    });
    expect(await item(rice.id)).toMatchObject({
      name: 'Rice 5kg',
      sku: 'RICE-5',
      price: 900,
    });

    for (const sku of ['no/slash', 'x'.repeat(65), 'é']) {
      const res = await call(shop.till, 'save_product', {
        p_store: shop.storeId,
        p_id: rice.id,
        p_name: 'Rice 5kg',
        p_sku: sku,
        p_category: null,
        p_price: 900,
        p_cost: 0,
        p_active: true,
        p_reorder_point: null,
      });
      expect(res.error?.message).toBe(
        'Barcode/SKU may only use letters, numbers, spaces and . _ - (max 64)',
      );
    }
    expect((await item(rice.id)).sku).toBe('RICE-5');
  });
});

describe('buying costs', () => {
  it('writes a cost only for staff who may change money matters', async () => {
    const soap = await saveItem(shop.till, {
      p_name: 'Soap',
      p_price: 500,
      p_cost: 300,
    });
    expect((await item(soap.id)).product_costs).toEqual({ cost: 300 });

    const stockOnly = await person(['stock']);
    const seen = await stockOnly.from('product_costs').select('cost');
    expect(seen.data).toEqual([]);
    // The page shows such staff every cost as 0 and sends it back on save.
    await saveItem(stockOnly, {
      p_id: soap.id,
      p_name: 'Soap bar',
      p_price: 550,
      p_cost: 0,
    });
    expect(await item(soap.id)).toMatchObject({
      name: 'Soap bar',
      product_costs: { cost: 300 },
    });
    const fresh = await saveItem(stockOnly, {
      p_name: 'Candles',
      p_price: 200,
      p_cost: 150,
    });
    expect((await item(fresh.id)).product_costs).toBeNull();

    const withMoney = await person(['stock', 'money']);
    await saveItem(withMoney, {
      p_id: soap.id,
      p_name: 'Soap bar',
      p_price: 550,
      p_cost: 320.5,
    });
    expect((await item(soap.id)).product_costs).toEqual({ cost: 320.5 });
    const above = await call(withMoney, 'save_product', {
      p_store: shop.storeId,
      p_id: soap.id,
      p_name: 'Soap bar',
      p_sku: null,
      p_category: null,
      p_price: 550,
      p_cost: 550,
      p_active: true,
      p_reorder_point: null,
    });
    expect(above.error?.message).toBe('Buying cost must be below the selling price');
  });
});

interface MovementRow {
  delta: number;
  balance_after: number;
  reason: string;
  note: string | null;
  staff_id: string | null;
}

async function movements(product: string): Promise<MovementRow[]> {
  const { data, error } = await shop.till
    .from('stock_movements')
    .select('delta,balance_after,reason,note,staff_id,created_at')
    .eq('product_id', product)
    .order('created_at');
  expect(error).toBeNull();
  return (data as (MovementRow & { created_at: string })[]).map(({ created_at: _, ...m }) => m);
}

async function onHand(product: string, store = shop.storeId): Promise<number | undefined> {
  const { data } = await shop.till
    .from('store_stock')
    .select('qty')
    .eq('product_id', product)
    .eq('store_id', store);
  return (data as { qty: number }[])[0]?.qty;
}

describe('stock changes', () => {
  it('writes a movement with the balance after for every change', async () => {
    const flour = await saveItem(shop.till, { p_name: 'Maize flour' });
    const me = (await shop.till.from('staff').select('id').eq('is_owner', true)).data;
    const owner = (me as { id: string }[])[0].id;
    const steps: [string, Record<string, unknown>][] = [
      ['set_stock_qty', { p_qty: 4, p_reason: 'correction', p_note: 'Edited on item' }],
      ['adjust_stock_reason', { p_delta: 10, p_reason: 'supplier_intake', p_note: 'Inv 77' }],
      ['adjust_stock_reason', { p_delta: -3.5, p_reason: 'damage', p_note: null }],
      ['set_stock_qty', { p_qty: 12, p_reason: 'correction', p_note: null }],
      ['set_stock_qty', { p_qty: 12, p_reason: 'correction', p_note: null }],
      ['adjust_stock_reason', { p_delta: 0.25, p_reason: 'correction', p_note: null }],
    ];
    for (const [name, args] of steps) {
      const res = await call(shop.till, name, {
        p_store: shop.storeId,
        p_product: flour.id,
        ...args,
      });
      expect([name, args, res.error]).toEqual([name, args, null]);
    }
    expect(await movements(flour.id)).toEqual([
      {
        delta: 4,
        balance_after: 4,
        reason: 'opening_balance',
        note: 'Edited on item',
        staff_id: owner,
      },
      {
        delta: 10,
        balance_after: 14,
        reason: 'supplier_intake',
        note: 'Inv 77',
        staff_id: owner,
      },
      {
        delta: -3.5,
        balance_after: 10.5,
        reason: 'damage',
        note: null,
        staff_id: owner,
      },
      {
        delta: 1.5,
        balance_after: 12,
        reason: 'correction',
        note: null,
        staff_id: owner,
      },
      {
        delta: 0.25,
        balance_after: 12.25,
        reason: 'correction',
        note: null,
        staff_id: owner,
      },
    ]);
    expect(await onHand(flour.id)).toBe(12.25);
  });

  it('refuses changes that do not add up, and changes nothing', async () => {
    const beans = await saveItem(shop.till, { p_name: 'Beans' });
    await call(shop.till, 'adjust_stock_reason', {
      p_store: shop.storeId,
      p_product: beans.id,
      p_delta: 3,
      p_reason: 'supplier_intake',
      p_note: null,
    });
    const cases: [Record<string, unknown>, string][] = [
      [{ p_delta: -4, p_reason: 'damage' }, 'Not enough stock of Beans: 3 left'],
      [{ p_delta: 2, p_reason: 'shrinkage' }, 'Lost or stolen stock cannot add stock'],
      [{ p_delta: -1, p_reason: 'supplier_intake' }, 'A supplier delivery cannot remove stock'],
      [{ p_delta: 1, p_reason: 'sale' }, 'Choose a reason from the list'],
      [{ p_delta: 0, p_reason: 'correction' }, 'Quantity must be 0.01 or more'],
      [{ p_delta: 1000001, p_reason: 'correction' }, 'Quantity must be 1,000,000 or less'],
      [
        { p_delta: 1, p_reason: 'correction', p_store: branchId },
        'That item belongs to another location.',
      ],
    ];
    for (const [args, message] of cases) {
      const res = await call(shop.till, 'adjust_stock_reason', {
        p_store: shop.storeId,
        p_product: beans.id,
        p_note: null,
        ...args,
      });
      expect([args, res.error?.message]).toEqual([args, message]);
    }
    const tooMany = await call(shop.till, 'set_stock_qty', {
      p_store: shop.storeId,
      p_product: beans.id,
      p_qty: 1200001,
      p_reason: 'correction',
      p_note: null,
    });
    expect(tooMany.error?.message).toBe('Quantity must be 1,200,000 or less');
    expect(await movements(beans.id)).toHaveLength(1);
    expect(await onHand(beans.id)).toBe(3);
  });
});

describe('low stock', () => {
  it('lists items at or below their reorder point (5 when none), most short first', async () => {
    const store = randomUUID();
    sql(
      server,
      `INSERT INTO stores (id, business_id, name, store_type, created_at, updated_at) VALUES ` +
        `('${store}', '${shop.businessId}', 'Low', 'direct', '${stamp}', '${stamp}');`,
    );
    const rows: [string, number | null, number | null, boolean][] = [
      ['At default', null, 5, true],
      ['Above default', null, 6, true],
      ['Short', 10, 3, true],
      ['Never stocked', 2, null, true],
      ['Half short', 1, 0.5, true],
      ['Off sale', 10, 0, false],
      ['Plenty', 10, 11, true],
    ];
    for (const [name, point, qty, active] of rows) {
      const saved = await saveItem(
        shop.till,
        {
          p_name: name,
          p_sku: name.toUpperCase().replace(' ', '-'),
          p_reorder_point: point,
          p_active: active,
        },
        store,
      );
      if (qty !== null) {
        await call(shop.till, 'set_stock_qty', {
          p_store: store,
          p_product: saved.id,
          p_qty: qty,
          p_reason: 'correction',
          p_note: null,
        });
      }
    }
    const { data, error } = await call(shop.till, 'low_stock', {
      p_store: store,
    });
    expect(error).toBeNull();
    expect((data as Record<string, unknown>[]).map(({ product_id: _, ...r }) => r)).toEqual([
      { name: 'Short', sku: 'SHORT', qty: 3, reorder_point: 10, shortfall: 7 },
      {
        name: 'Never stocked',
        sku: 'NEVER-STOCKED',
        qty: 0,
        reorder_point: 2,
        shortfall: 2,
      },
      {
        name: 'Half short',
        sku: 'HALF-SHORT',
        qty: 0.5,
        reorder_point: 1,
        shortfall: 0.5,
      },
      {
        name: 'At default',
        sku: 'AT-DEFAULT',
        qty: 5,
        reorder_point: 5,
        shortfall: 0,
      },
    ]);

    const noStockAccess = await person(['view_staff']);
    expect((await call(noStockAccess, 'low_stock', { p_store: store })).data).toEqual([]);
  });
});

describe('collections of an item', () => {
  it('sets the whole membership and refuses collections of another business', async () => {
    const [c1, c2, foreign] = [randomUUID(), randomUUID(), randomUUID()];
    const other = await newShop(server, '8642');
    sql(
      server,
      [
        [c1, shop.businessId, 'School'],
        [c2, shop.businessId, 'Braai'],
        [foreign, other.businessId, 'Theirs'],
      ]
        .map(
          ([id, biz, name]) =>
            `INSERT INTO collections (id, business_id, name, discount_pct, is_shared, created_at, updated_at) ` +
            `VALUES ('${id}', '${biz}', '${name}', 1000, FALSE, '${stamp}', '${stamp}');`,
        )
        .join('\n'),
    );
    const pen = await saveItem(shop.till, { p_name: 'Pen' });
    const members = async () =>
      (
        (
          await shop.till
            .from('product_collections')
            .select('collection_id')
            .eq('product_id', pen.id)
        ).data as { collection_id: string }[]
      )
        .map((r) => r.collection_id)
        .sort();

    const set = (ids: string[]) =>
      call(shop.till, 'set_product_collections', {
        p_product: pen.id,
        p_collections: ids,
      });
    expect((await set([c1, c2, c1.toUpperCase()])).error).toBeNull();
    expect(await members()).toEqual([c1, c2].sort());
    expect((await set([c2])).error).toBeNull();
    expect(await members()).toEqual([c2]);
    expect((await set([c1, foreign])).error?.message).toBe(
      'That collection no longer exists. Refresh and try again.',
    );
    expect(await members()).toEqual([c2]);
    expect((await set([])).error).toBeNull();
    expect(await members()).toEqual([]);
  });
});

describe('access', () => {
  it('needs the stock permission and the staff member’s own location for every write', async () => {
    const tea = await saveItem(shop.till, { p_name: 'Tea' });
    const writes: [string, Record<string, unknown>][] = [
      [
        'save_product',
        {
          p_store: shop.storeId,
          p_id: null,
          p_name: 'X',
          p_sku: null,
          p_category: null,
          p_price: 1,
          p_cost: 0,
          p_active: true,
          p_reorder_point: null,
        },
      ],
      [
        'adjust_stock_reason',
        {
          p_store: shop.storeId,
          p_product: tea.id,
          p_delta: 1,
          p_reason: 'correction',
          p_note: null,
        },
      ],
      [
        'set_stock_qty',
        {
          p_store: shop.storeId,
          p_product: tea.id,
          p_qty: 1,
          p_reason: 'correction',
          p_note: null,
        },
      ],
      ['set_product_collections', { p_product: tea.id, p_collections: [] }],
    ];
    const seller = await person(['sell', 'view_stock']);
    const elsewhere = await person(['stock'], branchId);
    for (const [till, who] of [
      [seller, 'view only'],
      [elsewhere, 'bound to the branch'],
    ] as const) {
      for (const [name, args] of writes) {
        if (who === 'bound to the branch' && name === 'set_product_collections') continue;
        const res = await call(till, name, args);
        expect([who, name, res.status, res.error?.message]).toEqual([
          who,
          name,
          403,
          expect.stringContaining('new row violates row-level security policy'),
        ]);
      }
    }
    expect(await movements(tea.id)).toEqual([]);

    const locked = await call(shop.account.client, 'low_stock', {
      p_store: shop.storeId,
    });
    expect(locked.error?.message).toContain('Locked');
  });
});
