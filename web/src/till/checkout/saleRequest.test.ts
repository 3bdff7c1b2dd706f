import { describe, expect, it } from 'vitest';
import type { Item } from '../items/types';
import { buildSaleRequest, checkoutOptions, joinedNote } from './saleRequest';
import type { CheckoutHandover } from './types';

const item = (id: string, name: string, price: number): Item => ({
  id,
  name,
  sku: null,
  category: null,
  price,
  cost: 0,
  active: true,
  reorder_point: null,
});

const handover: CheckoutHandover = {
  kind: 'sale',
  cart: [
    { p: item('a', 'Sugar 1kg', 1000), qty: 1, note: '  no bag ' },
    { p: item('b', 'Tea', 250), qty: 2 },
  ],
  discounts: { a: 100 },
  rows: [
    { id: 'a', name: 'Sugar 1kg', unit: 1000, qty: 1, gross: 1000, disc: 100.004, net: 900 },
    { id: 'b', name: 'Tea', unit: 250, qty: 2, gross: 500, disc: 0, net: 500 },
  ],
  total: 1399.996,
  approval: false,
  needsPin: false,
  customer: { name: '', phone: '' },
  orderNote: '',
};

describe('sale request', () => {
  it('joins the order note and the line notes, cut to 500 characters', () => {
    expect(joinedNote(' Deliver Monday ', handover.cart)).toBe(
      'Deliver Monday · Sugar 1kg: no bag',
    );
    expect(joinedNote('', [handover.cart[1]])).toBeNull();
    expect(joinedNote('x'.repeat(600), handover.cart)).toHaveLength(500);
  });

  it('sends items, rounded tenders and discounts, and the PIN only when needed', () => {
    const submission = {
      payment: 1400,
      method: 'split',
      tenders: [
        { method: 'cash', amount: 500.555 },
        { method: 'mpamba', amount: 900 },
      ],
      name: '',
      phone: '',
      note: '',
      overridePin: '1234',
    };
    expect(buildSaleRequest('s1', handover, submission)).toEqual({
      p_store: 's1',
      p_kind: 'sale',
      p_items: [
        { product_id: 'a', qty: 1 },
        { product_id: 'b', qty: 2 },
      ],
      p_payment: 1400,
      p_method: 'split',
      p_customer_name: null,
      p_customer_phone: null,
      p_note: 'Sugar 1kg: no bag',
      p_tenders: [
        { method: 'cash', amount: 500.56 },
        { method: 'mpamba', amount: 900 },
      ],
      p_discounts: [{ product_id: 'a', amount: 100 }],
    });
    const withPin = buildSaleRequest('s1', { ...handover, needsPin: true }, submission);
    expect(withPin.p_override_pin).toBe('1234');
    const bare = buildSaleRequest('s1', { ...handover, rows: [] }, { ...submission, tenders: [] });
    expect(bare).not.toHaveProperty('p_tenders');
    expect(bare).not.toHaveProperty('p_discounts');
  });

  it.each([
    { change: {}, offlineOk: true },
    { change: { kind: 'layby' as const }, offlineOk: false },
    { change: { approval: true }, offlineOk: false },
    { change: { needsPin: true }, offlineOk: false },
  ])('may wait offline: $change → $offlineOk', ({ change, offlineOk }) => {
    expect(checkoutOptions({ ...handover, ...change })).toEqual({ offlineOk, estTotal: 1400 });
  });
});
