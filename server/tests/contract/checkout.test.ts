/**
 * `checkout_ref` through the real supabase-js client against the real server, on SQLite
 * or PostgreSQL (TALLO_TEST_PG_URL): pricing, tax, payments and change, laybys, approval
 * stores, the discount cap's approval PIN, stock, replays and concurrent tills.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { randomUUID } from 'node:crypto';
import {
  checkout,
  collection,
  hire,
  newBusiness,
  onHand,
  openShop,
  setStore,
  stockItem,
  unlock,
  type Business,
  type Shop,
} from './checkout-fixture';

let shop: Shop;
beforeAll(async () => {
  shop = await openShop();
});
afterAll(() => shop.stop());

const saleRows = (biz: Business) =>
  shop.rows(
    `SELECT id, number, status, total, paid, tax, created_at, payment_method FROM sales ` +
      `WHERE business_id = '${biz.businessId}' ORDER BY number`,
  );
const paymentsOf = (saleId: string) =>
  shop.rows(
    `SELECT method, amount, tendered, kind, shift_id FROM payments WHERE sale_id = '${saleId}' ` +
      `ORDER BY amount DESC`,
  );
const movementsOf = (product: string) =>
  shop.rows(
    `SELECT delta, balance_after, reason, ref_id FROM stock_movements ` +
      `WHERE product_id = '${product}' ORDER BY balance_after DESC`,
  );

describe('pricing and tax', () => {
  it.each([
    { name: 'included', rate: 16.5, inclusive: true, price: 1165, tax: 165, total: 1165 },
    { name: 'added', rate: 16.5, inclusive: false, price: 1000, tax: 165, total: 1165 },
    {
      name: 'added, half a cent up',
      rate: 16.5,
      inclusive: false,
      price: 0.1,
      tax: 0.02,
      total: 0.12,
    },
    { name: 'none', rate: 0, inclusive: true, price: 250.5, tax: 0, total: 250.5 },
  ])('tax $name', async ({ rate, inclusive, price, tax, total }) => {
    const biz = await newBusiness(shop);
    setStore(shop, biz, { taxRate: rate, inclusive });
    const item = stockItem(shop, biz, { name: 'Sugar 1kg', price, qty: 5 });
    const { data, error } = await checkout(biz, biz.ownerToken, {
      p_items: [{ product_id: item, qty: 1 }],
      // The till sends its own total unrounded, as a plain number.
      p_payment: inclusive ? price : price * (1 + rate / 100),
      p_tenders: [{ method: 'cash', amount: total }],
    });
    expect(error).toBeNull();
    expect(data).toMatchObject({ number: 1, status: 'completed', total, tax });
  });

  it('prices from the database with the largest collection discount and the line discount', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Kettle', price: 200, qty: 5, cost: 120 });
    collection(shop, biz, 10, [item]);
    collection(shop, biz, 25, [item]);
    const { data, error } = await checkout(biz, biz.ownerToken, {
      p_items: [{ product_id: item, qty: 2 }],
      p_discounts: [{ product_id: item, amount: 50 }],
      p_tenders: [{ method: 'cash', amount: 300 }],
    });
    expect(error).toBeNull();
    expect(data.total).toBe(250);
    const lines = shop.rows(
      `SELECT i.price, i.qty, i.discount, c.cost FROM sale_items i ` +
        `JOIN sale_item_costs c ON c.sale_item_id = i.id WHERE i.sale_id = '${data.id}'`,
    );
    expect(lines).toEqual([{ price: 15000, qty: 200, discount: 5000, cost: 12000 }]);
  });
});

describe('payments and change', () => {
  let biz: Business;
  let item: string;
  beforeAll(async () => {
    biz = await newBusiness(shop);
    item = stockItem(shop, biz, { name: 'Rice 5kg', price: 1500, qty: 100 });
  });
  const pay = (tenders: { method: string; amount: number }[], method = 'cash') =>
    checkout(biz, biz.ownerToken, {
      p_items: [{ product_id: item, qty: 1 }],
      p_payment: 1500,
      p_method: method,
      p_tenders: tenders,
    });

  it.each([
    {
      name: 'cash with change',
      tenders: [{ method: 'cash', amount: 2000 }],
      method: 'cash',
      rows: [{ method: 'cash', amount: 150000, tendered: 200000 }],
    },
    {
      name: 'split, change only from cash',
      tenders: [
        { method: 'airtel_money', amount: 1000 },
        { method: 'cash', amount: 1000 },
      ],
      method: 'split',
      rows: [
        { method: 'airtel_money', amount: 100000, tendered: 100000 },
        { method: 'cash', amount: 50000, tendered: 100000 },
      ],
    },
    {
      name: 'split of two mobile methods, no change',
      tenders: [
        { method: 'airtel_money', amount: 1000 },
        { method: 'mpamba', amount: 1000 },
      ],
      method: 'split',
      rows: [
        { method: 'airtel_money', amount: 100000, tendered: 100000 },
        { method: 'mpamba', amount: 50000, tendered: 100000 },
      ],
    },
    {
      name: 'one method across split rows',
      tenders: [
        { method: 'mpamba', amount: 700 },
        { method: 'mpamba', amount: 800 },
      ],
      method: 'mpamba',
      rows: [
        { method: 'mpamba', amount: 80000, tendered: 80000 },
        { method: 'mpamba', amount: 70000, tendered: 70000 },
      ],
    },
  ])('$name', async ({ tenders, method, rows }) => {
    const { data, error } = await pay(tenders, tenders.length > 1 ? 'split' : 'cash');
    expect(error).toBeNull();
    expect(data.status).toBe('completed');
    const sale = shop.rows(`SELECT paid, payment_method FROM sales WHERE id = '${data.id}'`)[0];
    expect(sale).toEqual({ paid: 150000, payment_method: method });
    expect(
      paymentsOf(data.id).map(({ method, amount, tendered }) => ({ method, amount, tendered })),
    ).toEqual(rows);
  });

  it.each([
    {
      name: 'short cash',
      tenders: [{ method: 'cash', amount: 1499 }],
      message: 'Payment of 1,499 does not cover the total of 1,500.',
    },
    {
      name: 'split above twice the total',
      tenders: [
        { method: 'airtel_money', amount: 1500 },
        { method: 'cash', amount: 1501 },
      ],
      message: 'A split payment cannot add up to more than twice the total.',
    },
    {
      name: 'a method the store does not take',
      tenders: [{ method: 'fdh', amount: 1500 }],
      message: 'This location does not take fdh payments.',
    },
    {
      name: 'a zero row',
      tenders: [
        { method: 'cash', amount: 1500 },
        { method: 'mpamba', amount: 0 },
      ],
      message: 'Each payment must be above 0.',
    },
  ])('refuses $name and writes nothing', async ({ tenders, message }) => {
    const before = saleRows(biz).length;
    const stock = onHand(shop, biz, item);
    const { error } = await pay(tenders);
    expect(error?.message).toBe(message);
    expect(saleRows(biz)).toHaveLength(before);
    expect(onHand(shop, biz, item)).toBe(stock);
  });

  it('opens the drawer by itself with the first sale and books the money into it', async () => {
    const shifts = shop.rows(
      `SELECT id, status, opening_float, opened_by FROM cash_shifts WHERE store_id = '${biz.storeId}'`,
    );
    expect(shifts).toHaveLength(1);
    expect(shifts[0]).toMatchObject({ status: 'open', opening_float: 0 });
    const unbooked = shop.rows(
      `SELECT id FROM payments WHERE store_id = '${biz.storeId}' AND ` +
        `(shift_id IS NULL OR shift_id <> '${shifts[0].id as string}')`,
    );
    expect(unbooked).toEqual([]);
  });
});

describe('laybys and approval stores', () => {
  it.each([
    { deposit: 0, status: 'layby_open', paid: 0 },
    { deposit: 400, status: 'layby_open', paid: 40000 },
    { deposit: 1000, status: 'layby_completed', paid: 100000 },
  ])(
    'a layby with a deposit of $deposit is $status and reserves the stock',
    async ({ deposit, status, paid }) => {
      const biz = await newBusiness(shop);
      const item = stockItem(shop, biz, { name: 'Bicycle', price: 1000, qty: 2 });
      const { data, error } = await checkout(biz, biz.ownerToken, {
        p_kind: 'layby',
        p_items: [{ product_id: item, qty: 1 }],
        p_payment: deposit,
        p_customer_name: 'Alinafe Banda',
        p_tenders: deposit ? [{ method: 'cash', amount: deposit }] : undefined,
      });
      expect(error).toBeNull();
      expect(data.status).toBe(status);
      expect(shop.rows(`SELECT paid FROM sales WHERE id = '${data.id}'`)[0].paid).toBe(paid);
      expect(paymentsOf(data.id).map((p) => p.kind)).toEqual(deposit ? ['deposit'] : []);
      expect(onHand(shop, biz, item)).toBe(1);
    },
  );

  it.each([
    {
      name: 'a deposit above the total',
      args: { p_customer_name: 'Alinafe', p_tenders: [{ method: 'cash', amount: 1000.01 }] },
      message: 'A layby deposit cannot be more than the total.',
    },
    {
      name: 'no customer name',
      args: { p_customer_name: '  ' },
      message: 'Customer name is required for a layby.',
    },
  ])('refuses a layby with $name', async ({ args, message }) => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Bicycle', price: 1000, qty: 2 });
    const { error } = await checkout(biz, biz.ownerToken, {
      p_kind: 'layby',
      p_items: [{ product_id: item, qty: 1 }],
      ...args,
    });
    expect(error?.message).toBe(message);
    expect(onHand(shop, biz, item)).toBe(2);
  });

  it('an approval store sends the invoice for approval: no stock moves, no payment', async () => {
    const biz = await newBusiness(shop, { storeType: 'approval' });
    const item = stockItem(shop, biz, { name: 'Cement 50kg', price: 9000, qty: 1 });
    const { data, error } = await checkout(biz, biz.ownerToken, {
      p_items: [{ product_id: item, qty: 3 }],
      p_payment: 0,
      p_customer_name: 'Phiri Builders',
    });
    expect(error).toBeNull();
    expect(data).toMatchObject({ number: 1, status: 'pending_approval', total: 27000 });
    expect(onHand(shop, biz, item)).toBe(1);
    expect(paymentsOf(data.id)).toEqual([]);
    expect(movementsOf(item)).toEqual([]);
    expect(shop.rows(`SELECT id FROM cash_shifts WHERE store_id = '${biz.storeId}'`)).toEqual([]);
  });
});

describe('the discount cap and the approval PIN', () => {
  let biz: Business;
  let cashier: string;
  let item: string;
  beforeAll(async () => {
    biz = await newBusiness(shop, { pin: '9000' });
    cashier = await hire(biz, ['sell'], '4321');
    await hire(biz, ['sell', 'approvals'], '7777');
    await hire(biz, ['sell', 'stock'], '5555');
    item = stockItem(shop, biz, { name: 'Fan', price: 100, qty: 1000 });
  });
  const sell = (discount: number, pin?: string, token = cashier) =>
    checkout(biz, token, {
      p_items: [{ product_id: item, qty: 1 }],
      p_discounts: [{ product_id: item, amount: discount }],
      p_tenders: [{ method: 'cash', amount: 100 }],
      ...(pin ? { p_override_pin: pin } : {}),
    });
  const needPin =
    'This discount is past your 10% cap. Someone with approvals must enter their PIN.';
  const wrongPin = 'That approval PIN is not right, or its owner cannot approve discounts.';

  it.each([
    { name: 'at the cap, no PIN', discount: 10, pin: undefined, message: null },
    { name: 'past the cap without a PIN', discount: 10.01, pin: undefined, message: needPin },
    {
      name: 'with the PIN of someone without approvals',
      discount: 10.01,
      pin: '5555',
      message: wrongPin,
    },
    { name: 'with an unknown PIN', discount: 10.01, pin: '1212', message: wrongPin },
    { name: 'with an approver PIN', discount: 60, pin: '7777', message: null },
    { name: 'with the owner PIN', discount: 60, pin: '9000', message: null },
  ])('$name', async ({ discount, pin, message }) => {
    const { data, error } = await sell(discount, pin);
    expect(error?.message ?? null).toBe(message);
    if (!message) expect(data.total).toBe(100 - discount);
  });

  it('needs no PIN from someone who holds approvals', async () => {
    const { error } = await sell(60, undefined, biz.ownerToken);
    expect(error).toBeNull();
  });

  it('throttles wrong PINs on the till although each call is refused', async () => {
    const token = await unlock(biz.account, '4321');
    const answers: string[] = [];
    for (let i = 0; i < 5; i += 1)
      answers.push((await sell(50, '1313', token)).error?.message ?? '');
    // The fifth wrong PIN blocks the till, as at the PIN lock; the right one then waits too.
    expect(answers.slice(0, 4)).toEqual(Array(4).fill(wrongPin));
    expect(answers[4]).toBe('Too many wrong attempts. Try again in 30 seconds.');
    expect((await sell(50, '7777', token)).error?.message).toMatch(/^Too many wrong attempts/);
    expect(saleRows(biz).every((s) => Number(s.total) !== 5000)).toBe(true);
  });
});

describe('stock', () => {
  it('refuses an online sale below zero, naming the item; an offline replay is recorded as it happened', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Sugar 1kg', price: 10, qty: 1 });
    const args = {
      p_items: [{ product_id: item, qty: 3 }],
      p_tenders: [{ method: 'cash', amount: 30 }],
    };
    const online = await checkout(biz, biz.ownerToken, args);
    expect(online.error?.message).toBe('Not enough stock of Sugar 1kg: 1 left');
    expect(saleRows(biz)).toEqual([]);

    const occurred = new Date(Date.now() - 26 * 3600_000).toISOString();
    const replay = await checkout(biz, biz.ownerToken, { ...args, p_occurred_at: occurred });
    expect(replay.error).toBeNull();
    expect(onHand(shop, biz, item)).toBe(-2);
    const [sale] = saleRows(biz);
    expect(Date.parse(sale.created_at as string)).toBe(Date.parse(occurred));
    expect(movementsOf(item)).toEqual([
      { delta: -300, balance_after: -200, reason: 'sale', ref_id: replay.data.id },
    ]);
  });

  it('an offline replay of an item taken off sale meanwhile is still recorded', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Old soap', price: 5, qty: 4, active: false });
    const args = {
      p_items: [{ product_id: item, qty: 1 }],
      p_tenders: [{ method: 'cash', amount: 5 }],
    };
    expect((await checkout(biz, biz.ownerToken, args)).error?.message).toBe(
      'Old soap is no longer for sale. Remove it and try again.',
    );
    const replay = await checkout(biz, biz.ownerToken, {
      ...args,
      p_occurred_at: new Date().toISOString(),
    });
    expect(replay.error).toBeNull();
    expect(onHand(shop, biz, item)).toBe(3);
  });

  it('20 tills selling the same item at once leave exact stock, gapless numbers and matching movements', { timeout: 120_000 }, async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Bread', price: 12, qty: 15 });
    const tokens = await Promise.all(Array.from({ length: 20 }, () => unlock(biz.account, '2580')));
    const answers = await Promise.all(
      tokens.map((token) =>
        checkout(biz, token, {
          p_items: [{ product_id: item, qty: 1 }],
          p_tenders: [{ method: 'cash', amount: 12 }],
        }),
      ),
    );
    const recorded = answers.filter((a) => !a.error);
    expect(recorded).toHaveLength(15);
    expect(new Set(answers.filter((a) => a.error).map((a) => a.error?.message))).toEqual(
      new Set(['Not enough stock of Bread: 0 left']),
    );
    expect(recorded.map((a) => a.data.number).sort((a, b) => a - b)).toEqual(
      Array.from({ length: 15 }, (_, i) => i + 1),
    );
    expect(onHand(shop, biz, item)).toBe(0);
    const moves = movementsOf(item);
    expect(moves.map((m) => m.balance_after)).toEqual(
      Array.from({ length: 15 }, (_, i) => (14 - i) * 100),
    );
    expect(new Set(moves.map((m) => m.ref_id))).toEqual(new Set(recorded.map((a) => a.data.id)));
    expect(shop.rows(`SELECT id FROM cash_shifts WHERE store_id = '${biz.storeId}'`)).toHaveLength(
      1,
    );
  });
});

describe('replays', () => {
  it('a resent sale returns the first result and writes nothing, even sent at once or from the outbox', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Milk', price: 800, qty: 10 });
    const ref = randomUUID();
    const args = {
      p_client_ref: ref,
      p_items: [{ product_id: item, qty: 2 }],
      p_payment: 1600,
      p_tenders: [{ method: 'cash', amount: 2000 }],
    };
    const first = await checkout(biz, biz.ownerToken, args);
    expect(first.error).toBeNull();
    const other = await unlock(biz.account, '2580');
    const again = await Promise.all([
      checkout(biz, biz.ownerToken, args),
      checkout(biz, other, args),
      checkout(biz, other, { ...args, p_occurred_at: new Date().toISOString() }),
    ]);
    for (const a of again) expect(a).toMatchObject({ error: null, data: first.data });
    expect(saleRows(biz)).toHaveLength(1);
    expect(onHand(shop, biz, item)).toBe(8);
    expect(paymentsOf(first.data.id)).toHaveLength(1);

    const changed = await checkout(biz, biz.ownerToken, {
      ...args,
      p_items: [{ product_id: item, qty: 3 }],
    });
    expect(changed.error?.message).toBe(
      'This sale was already recorded with different items or payments. Start a new sale.',
    );
    const next = await checkout(biz, biz.ownerToken, { ...args, p_client_ref: randomUUID() });
    expect(next.data.number).toBe(2);
  });

  it('concurrent first sends of one reference record one sale', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Eggs', price: 50, qty: 10 });
    const args = {
      p_client_ref: randomUUID(),
      p_items: [{ product_id: item, qty: 1 }],
      p_tenders: [{ method: 'cash', amount: 50 }],
    };
    const tokens = await Promise.all(Array.from({ length: 5 }, () => unlock(biz.account, '2580')));
    const answers = await Promise.all(tokens.map((t) => checkout(biz, t, args)));
    for (const a of answers) expect(a).toMatchObject({ error: null, data: answers[0].data });
    expect(saleRows(biz)).toHaveLength(1);
    expect(onHand(shop, biz, item)).toBe(9);
  });

  it('needs a live staff session with sell', async () => {
    const biz = await newBusiness(shop);
    const item = stockItem(shop, biz, { name: 'Tea', price: 5, qty: 10 });
    const viewer = await hire(biz, ['view_sales'], '3030');
    const args = {
      p_items: [{ product_id: item, qty: 1 }],
      p_tenders: [{ method: 'cash', amount: 5 }],
    };
    expect((await checkout(biz, viewer, args)).error?.message).toMatch(/row-level security/);
    expect((await checkout(biz, randomUUID(), args)).error?.message).toMatch(/Locked/);
    expect(onHand(shop, biz, item)).toBe(10);
  });
});
