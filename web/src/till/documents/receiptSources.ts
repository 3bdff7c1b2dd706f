import { isCash } from '../../frame/setup/paymentMethods';
import type { Store } from '../pos/types';
import type { ReceiptData, ReceiptLine } from './receiptData';

type Num = number | string | null | undefined;

/** Money columns may arrive as text; anything unreadable counts as 0. */
function num(value: Num): number {
  const n = typeof value === 'number' ? value : Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
}

// Cent rounding with the small nudge that keeps 1.005 from landing on 1.00.
function cents(value: number): number {
  return Math.round((value + Math.sign(value) * Number.EPSILON) * 100) / 100;
}

const orNull = (value: string | null | undefined) => (value ?? '').trim() || null;

type StoreFields = Pick<
  ReceiptData,
  | 'storeName'
  | 'storeAddress'
  | 'storePhone'
  | 'storeEmail'
  | 'storeTaxNumber'
  | 'taxRate'
  | 'taxInclusive'
>;

function storeFields(store: Store | null | undefined): StoreFields {
  return {
    storeName: store?.name ?? '',
    storeAddress: orNull(store?.address),
    storePhone: orNull(store?.phone),
    storeEmail: orNull(store?.email),
    storeTaxNumber: orNull(store?.tax_number),
    taxRate: num(store?.tax_rate),
    taxInclusive: store?.tax_inclusive ?? true,
  };
}

export interface CheckoutTender {
  method: string;
  amount: number;
}

/** What the register knows once `checkout_ref` has recorded a sale. */
export interface CheckoutReceiptInput {
  result: { number: number | string; status: string; total: Num; tax: Num };
  kind: 'sale' | 'layby';
  /** The payment sent with the sale (`p_payment`). */
  payment: number;
  tenders: readonly CheckoutTender[];
  bizName: string | null | undefined;
  store: Store | null | undefined;
  cashierName: string | null | undefined;
  /** One per cart line: effective unit price and line gross. */
  lines: readonly ReceiptLine[];
  /** Cart gross and cart discount. */
  subtotal: number;
  discount: number;
  customerName: string | null | undefined;
  customerPhone: string | null | undefined;
  /** The joined note as sent. */
  note: string | null | undefined;
  now?: Date;
}

/** Change only ever comes out of cash: other methods cover the total first. */
export function changeDue(kind: string, tenders: readonly CheckoutTender[], total: number): number {
  if (kind !== 'sale') return 0;
  let cash = 0;
  let other = 0;
  for (const tender of tenders) {
    if (isCash(tender.method)) cash += tender.amount;
    else other += tender.amount;
  }
  return Math.max(0, cents(cash - Math.max(0, total - other)));
}

export function receiptFromCheckout(input: CheckoutReceiptInput): ReceiptData {
  const total = num(input.result.total);
  const methods = new Set(input.tenders.map((tender) => tender.method));
  const tendered = input.tenders.reduce((sum, tender) => sum + tender.amount, 0);
  return {
    number: input.result.number,
    kind: input.kind,
    status: input.result.status,
    bizName: input.bizName?.trim() || 'Tallo',
    ...storeFields(input.store),
    cashier: input.cashierName?.trim() || 'Staff',
    date: (input.now ?? new Date()).toISOString(),
    lines: input.lines.map((line) => ({ ...line })),
    subtotal: input.subtotal,
    discount: input.discount,
    tax: num(input.result.tax),
    total,
    method: methods.size > 1 ? 'split' : (input.tenders[0]?.method ?? 'cash'),
    tenders: input.tenders.map((tender) => ({ method: tender.method, raw: tender.amount })),
    paid:
      input.kind === 'layby' ? cents(input.tenders.length > 0 ? tendered : input.payment) : total,
    change: changeDue(input.kind, input.tenders, total),
    customerName: orNull(input.customerName),
    customerPhone: orNull(input.customerPhone),
    note: orNull(input.note),
  };
}

/** A `sales` row with its `sale_items`, as the sales reads return it. */
export interface StoredSale {
  number: number | string;
  kind: string;
  status: string;
  total: Num;
  paid: Num;
  tax: Num;
  refunded?: Num;
  discount?: Num;
  payment_method: string | null;
  customer_name: string | null;
  customer_phone: string | null;
  note: string | null;
  created_at: string;
  sale_items?: readonly { name: string; qty: Num; price: Num }[] | null;
}

export function receiptFromSale(
  sale: StoredSale,
  bizName: string | null | undefined,
  store: Store | null | undefined,
  cashierName: string,
): ReceiptData {
  const lines = (sale.sale_items ?? []).map((item) => {
    const qty = num(item.qty);
    const price = num(item.price);
    return { name: item.name, qty, price, total: cents(qty * price) };
  });
  const total = num(sale.total);
  const paid = num(sale.paid);
  return {
    number: sale.number,
    kind: sale.kind,
    status: sale.status,
    bizName: bizName?.trim() || 'Tallo',
    ...storeFields(store),
    cashier: cashierName,
    date: sale.created_at,
    lines,
    subtotal: cents(lines.reduce((sum, line) => sum + line.total, 0)),
    discount: num(sale.discount),
    tax: num(sale.tax),
    total,
    method: sale.payment_method || 'cash',
    paid,
    change: Math.max(0, cents(paid - total)),
    customerName: orNull(sale.customer_name),
    customerPhone: orNull(sale.customer_phone),
    note: orNull(sale.note),
    refunded: num(sale.refunded),
  };
}
