import { describe, expect, it } from 'vitest';
import { testItem } from '../items/testItem';
import type { Collection } from '../items/types';
import { cartRows, cartTotals, effectivePrice, needsApprovalPin, pricingOf } from './cart';
import type { CartLine, Discounts } from './types';

const item = (id: string, price: number) => testItem(id, { price });
const collection = (id: string, pct: number): Collection => ({
  id,
  name: id,
  discount_pct: pct,
  is_shared: false,
});
const plain = pricingOf([], {});

describe('effective price', () => {
  const pricing = pricingOf([collection('ten', 10), collection('quarter', 25)], {
    both: ['ten', 'quarter'],
    ten: ['ten'],
    gone: ['missing'],
  });
  it.each([
    ['both', 200, 150],
    ['ten', 200, 180],
    ['gone', 200, 200],
    ['none', 99.99, 99.99],
    ['ten', 0.05, 0.05],
  ])('%s at %d sells at %d', (id, price, effective) => {
    expect(effectivePrice(pricing, item(id, price))).toBe(effective);
  });
});

describe('cart totals', () => {
  it.each([
    ['included', { tax_rate: 16.5, tax_inclusive: true }, 1165, { tax: 165, total: 1165 }],
    ['added', { tax_rate: 16.5, tax_inclusive: false }, 1000, { tax: 165, total: 1165 }],
    ['no rate', { tax_rate: null, tax_inclusive: false }, 1000, { tax: 0, total: 1000 }],
    ['missing inclusive', { tax_rate: 10 }, 110, { tax: 10, total: 110 }],
  ])('VAT %s', (_, store, price, expected) => {
    const rows = cartRows([{ p: item('a', price), qty: 1 }], {}, plain);
    const totals = cartTotals(rows, store);
    expect(totals.tax).toBeCloseTo(expected.tax, 9);
    expect(totals.total).toBeCloseTo(expected.total, 9);
  });

  it('a discount never passes its line, also after the quantity drops', () => {
    const discounts: Discounts = { a: 250 };
    const three = cartRows([{ p: item('a', 100), qty: 3 }], discounts, plain);
    expect(three[0]).toMatchObject({ gross: 300, disc: 250, net: 50 });
    const one = cartRows([{ p: item('a', 100), qty: 1 }], discounts, plain);
    expect(one[0]).toMatchObject({ gross: 100, disc: 100, net: 0 });
    expect(cartTotals(one, null)).toMatchObject({ gross: 100, discount: 100, total: 0 });
  });
});

describe('approval PIN for capped staff', () => {
  const cart: CartLine[] = [
    { p: item('small', 100), qty: 1 },
    { p: item('big', 900), qty: 1 },
  ];
  it.each([
    ['line at the cap', { small: 10 }, true, false],
    ['11 % off one line, cart under 10 %', { small: 11 }, true, true],
    ['cart past the cap spread over lines', { small: 10, big: 90.01 }, true, true],
    ['cart at the cap', { small: 10, big: 90 }, true, false],
    ['staff with approvals', { small: 50 }, false, false],
    ['no discount', {}, true, false],
  ])('%s', (_, discounts: Discounts, capped, needed) => {
    const rows = cartRows(cart, discounts, plain);
    expect(needsApprovalPin(rows, cartTotals(rows, null), capped)).toBe(needed);
  });
});
