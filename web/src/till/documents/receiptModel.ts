import { translate } from '../../frame/i18n/translate';
import { paymentMethodLabel } from '../../frame/setup/paymentMethods';
import { receiptBadge, receiptTitle, storeLines, type ReceiptData } from './receiptData';

export type Money = (amount: number) => string;

export interface ReceiptRow {
  left: string;
  right: string;
  /** The Total row, and Net after a refund. */
  strong?: 'total' | 'net';
}

export interface ReceiptItem {
  name: string;
  qty: string;
  price: string;
  amount: string;
}

/** What every receipt shows, in order, as text; each rendering only lays it out. */
export interface ReceiptModel {
  bizName: string;
  storeName: string;
  storeLines: string[];
  title: string;
  badge: string | null;
  info: ReceiptRow[];
  items: ReceiptItem[];
  totals: ReceiptRow[];
  payment: ReceiptRow[];
  customerName: string | null;
  customerPhone: string | null;
  note: string | null;
  thanks: string;
  number: string;
}

export type VatStyle = 'parenthesised' | 'worded';

function rate(value: number): string {
  return String(Math.round(value * 100) / 100);
}

function vatLabel(data: ReceiptData, style: VatStyle): string {
  const base = `${translate('till.vat')} ${rate(data.taxRate)}%`;
  if (style === 'worded') {
    return `${base} ${translate(data.taxInclusive ? 'till.included' : 'till.added')}`;
  }
  return data.taxInclusive ? `${base} (${translate('till.included')})` : base;
}

/** The sale's date as this device writes dates by default; the stored text when unreadable. */
export function receiptDate(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleString();
}

const text = (value: string | null | undefined) => (value ?? '').trim() || null;

export function receiptModel(data: ReceiptData, money: Money, vat: VatStyle): ReceiptModel {
  const discount = data.discount ?? 0;
  const refunded = data.refunded ?? 0;
  const totals: ReceiptRow[] = [];
  if (discount > 0) totals.push({ left: translate('doc.discount'), right: `-${money(discount)}` });
  totals.push({ left: translate('doc.subtotal'), right: money(data.subtotal) });
  if (data.taxRate > 0) totals.push({ left: vatLabel(data, vat), right: money(data.tax) });
  totals.push({ left: translate('doc.total'), right: money(data.total), strong: 'total' });
  if (refunded > 0) {
    totals.push({ left: translate('sales.colRefunded'), right: `-${money(refunded)}` });
    totals.push({ left: translate('doc.net'), right: money(data.total - refunded), strong: 'net' });
  }

  const payment: ReceiptRow[] = [
    { left: translate('doc.method'), right: paymentMethodLabel(data.method) },
    ...(data.tenders ?? []).map((tender) => ({
      left: `  ${paymentMethodLabel(tender.method)}`,
      right: money(tender.raw),
    })),
    {
      left: translate(data.kind === 'layby' ? 'doc.deposit' : 'doc.paid'),
      right: money(data.paid),
    },
  ];
  if (data.change > 0) payment.push({ left: translate('doc.change'), right: money(data.change) });

  return {
    bizName: data.bizName,
    storeName: data.storeName,
    storeLines: storeLines(data),
    title: receiptTitle(data),
    badge: receiptBadge(data.status),
    info: [
      { left: translate('doc.invoice'), right: `#${data.number}` },
      { left: translate('doc.date'), right: receiptDate(data.date) },
      { left: translate('doc.servedBy'), right: data.cashier },
    ],
    items: data.lines.map((line) => ({
      name: line.name,
      qty: String(line.qty),
      price: money(line.price),
      amount: money(line.total),
    })),
    totals,
    payment,
    customerName: text(data.customerName),
    customerPhone: text(data.customerPhone),
    note: text(data.note),
    thanks: translate('doc.thankYouKeep'),
    number: String(data.number),
  };
}
