import { formatMoney } from '../../frame/format/money';
import type { ReceiptData } from './receiptData';

export const mwk = (amount: number) => formatMoney('MWK', amount);

/** A small paid sale with every optional part present; tests override what they need. */
export function sampleReceipt(overrides: Partial<ReceiptData> = {}): ReceiptData {
  return {
    number: 1042,
    kind: 'sale',
    status: 'completed',
    bizName: 'Chisomo Stores',
    storeName: 'Area 3 Shop',
    storeAddress: 'Plot 12, Area 3, Lilongwe',
    storePhone: '+265 991 000 111',
    storeEmail: null,
    storeTaxNumber: 'MRA-778',
    cashier: 'Grace',
    date: '2026-12-15T08:30:00.000Z',
    lines: [
      { name: 'Sugar 2kg', qty: 2, price: 3500, total: 7000 },
      { name: 'Cooking oil 1L', qty: 1, price: 6250.5, total: 6250.5 },
    ],
    subtotal: 13250.5,
    discount: 250.5,
    tax: 1793.1,
    taxRate: 16.5,
    taxInclusive: true,
    total: 13000,
    method: 'split',
    tenders: [
      { method: 'airtel_money', raw: 5000 },
      { method: 'cash', raw: 10000 },
    ],
    paid: 13000,
    change: 2000,
    customerName: 'Thoko Banda',
    customerPhone: '0999 123 456',
    note: 'Deliver Monday',
    ...overrides,
  };
}
