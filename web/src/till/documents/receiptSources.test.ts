import { describe, expect, it } from 'vitest';
import type { Store } from '../pos/types';
import {
  changeDue,
  receiptFromCheckout,
  receiptFromSale,
  type CheckoutReceiptInput,
} from './receiptSources';

const store: Store = {
  id: 's1',
  name: 'Area 3 Shop',
  store_type: 'direct',
  phone: ' ',
  email: 'shop@example.mw',
  address: null,
  tax_number: 'MRA-778',
  tax_rate: 16.5,
  tax_inclusive: false,
  archived_at: null,
};

function checkout(overrides: Partial<CheckoutReceiptInput> = {}): CheckoutReceiptInput {
  return {
    result: { number: 7, status: 'completed', total: '1500', tax: '212.5' },
    kind: 'sale',
    payment: 1500,
    tenders: [{ method: 'cash', amount: 2000 }],
    bizName: 'Chisomo Stores',
    store,
    cashierName: 'Grace',
    lines: [{ name: 'Sugar', qty: 3, price: 500, total: 1500 }],
    subtotal: 1500,
    discount: 0,
    customerName: '',
    customerPhone: '',
    note: null,
    now: new Date('2026-12-15T08:30:00Z'),
    ...overrides,
  };
}

describe('change due', () => {
  it.each([
    ['cash over the total', 'sale', [['cash', 2000]], 1500, 500],
    [
      'cash part of a split',
      'sale',
      [
        ['airtel_money', 1000],
        ['cash', 1000],
      ],
      1500,
      500,
    ],
    [
      'no cash in the split',
      'sale',
      [
        ['airtel_money', 1000],
        ['mpamba', 1000],
      ],
      1500,
      0,
    ],
    ['layby never gives change', 'layby', [['cash', 2000]], 1500, 0],
    ['cents', 'sale', [['CASH', 100.1]], 99.97, 0.13],
  ] as const)('%s', (_name, kind, tenders, total, change) => {
    const list = tenders.map(([method, amount]) => ({ method, amount }));
    expect(changeDue(kind, list, total)).toBe(change);
  });
});

describe('receipt from a fresh checkout', () => {
  it('takes figures from the result and details from the store and session', () => {
    expect(receiptFromCheckout(checkout())).toMatchObject({
      number: 7,
      bizName: 'Chisomo Stores',
      storeName: 'Area 3 Shop',
      storePhone: null,
      storeEmail: 'shop@example.mw',
      taxRate: 16.5,
      taxInclusive: false,
      date: '2026-12-15T08:30:00.000Z',
      total: 1500,
      tax: 212.5,
      method: 'cash',
      tenders: [{ method: 'cash', raw: 2000 }],
      paid: 1500,
      change: 500,
      customerName: null,
    });
  });

  it.each([
    [
      'split over two methods',
      {
        tenders: [
          { method: 'fdh', amount: 500 },
          { method: 'cash', amount: 1000 },
        ],
      },
      { method: 'split' },
    ],
    [
      'one method twice is that method',
      {
        tenders: [
          { method: 'mpamba', amount: 700 },
          { method: 'mpamba', amount: 800 },
        ],
      },
      { method: 'mpamba', change: 0 },
    ],
    ['no tenders is cash', { tenders: [] }, { method: 'cash' }],
    [
      'defaults for missing names',
      { bizName: ' ', cashierName: null },
      { bizName: 'Tallo', cashier: 'Staff' },
    ],
    [
      'layby paid in full at opening',
      {
        kind: 'layby',
        tenders: [{ method: 'cash', amount: 1500 }],
        result: { number: 8, status: 'layby_completed', total: 1500, tax: 0 },
      },
      { paid: 1500, change: 0, status: 'layby_completed' },
    ],
    [
      'layby deposit without tenders is the payment',
      { kind: 'layby', tenders: [], payment: 400.004 },
      { paid: 400 },
    ],
  ] as const)('%s', (_name, overrides, expected) => {
    expect(receiptFromCheckout(checkout(overrides as Partial<CheckoutReceiptInput>))).toMatchObject(
      expected,
    );
  });
});

describe('receipt from a stored sale', () => {
  const row = {
    number: 31,
    kind: 'sale',
    status: 'partially_refunded',
    total: '2499.99',
    paid: '3000',
    tax: null,
    refunded: '500',
    payment_method: null,
    customer_name: 'Thoko',
    customer_phone: null,
    note: '',
    created_at: '2026-12-14T10:00:00+00:00',
    sale_items: [
      { name: 'Rice', qty: '3', price: '333.33' },
      { name: 'Salt', qty: 1, price: '1500' },
    ],
  };

  it('reads text columns as numbers and fills the gaps', () => {
    expect(receiptFromSale(row, 'Chisomo Stores', null, 'Grace')).toEqual({
      number: 31,
      kind: 'sale',
      status: 'partially_refunded',
      bizName: 'Chisomo Stores',
      storeName: '',
      storeAddress: null,
      storePhone: null,
      storeEmail: null,
      storeTaxNumber: null,
      taxRate: 0,
      taxInclusive: true,
      cashier: 'Grace',
      date: '2026-12-14T10:00:00+00:00',
      lines: [
        { name: 'Rice', qty: 3, price: 333.33, total: 999.99 },
        { name: 'Salt', qty: 1, price: 1500, total: 1500 },
      ],
      subtotal: 2499.99,
      discount: 0,
      tax: 0,
      total: 2499.99,
      method: 'cash',
      paid: 3000,
      change: 500.01,
      customerName: 'Thoko',
      customerPhone: null,
      note: null,
      refunded: 500,
    });
  });

  it('takes tax from the store and survives a sale without lines', () => {
    const data = receiptFromSale({ ...row, sale_items: null, paid: 0 }, null, store, 'staff');
    expect(data).toMatchObject({
      lines: [],
      subtotal: 0,
      change: 0,
      taxRate: 16.5,
      bizName: 'Tallo',
    });
  });
});
