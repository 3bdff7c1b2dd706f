import { translate } from '../../frame/i18n/translate';

export interface ReceiptLine {
  name: string;
  qty: number;
  /** Unit price. */
  price: number;
  /** Line amount. */
  total: number;
}

export interface ReceiptTender {
  method: string;
  /** Amount tendered, before change. */
  raw: number;
}

/** The one description of a receipt every rendering works from. */
export interface ReceiptData {
  number: number | string;
  kind: 'sale' | 'layby' | string;
  status: string;
  bizName: string;
  storeName: string;
  storeAddress?: string | null;
  storePhone?: string | null;
  storeEmail?: string | null;
  storeTaxNumber?: string | null;
  cashier: string;
  /** ISO 8601 date and time of the sale. */
  date: string;
  lines: ReceiptLine[];
  subtotal: number;
  discount?: number;
  tax: number;
  taxRate: number;
  taxInclusive: boolean;
  total: number;
  /** A payment method code or "split". */
  method: string;
  tenders?: ReceiptTender[];
  /** For a layby the deposit. */
  paid: number;
  change: number;
  customerName: string | null;
  customerPhone: string | null;
  note: string | null;
  refunded?: number;
}

export function receiptTitle(data: Pick<ReceiptData, 'kind' | 'status'>): string {
  if (data.kind === 'layby') {
    return translate(
      data.status === 'layby_completed' ? 'doc.titleLaybyPaid' : 'doc.titleLaybyReceipt',
    );
  }
  return translate('doc.titleSaleReceipt');
}

const BADGES = {
  completed: 'doc.badgePaid',
  layby_open: 'doc.badgeLaybyOpen',
  layby_completed: 'doc.badgeLaybyPaid',
  refunded: 'doc.badgeRefunded',
  partially_refunded: 'doc.badgePartRefunded',
} as const;

/** Null for statuses that carry no badge. */
export function receiptBadge(status: string): string | null {
  return Object.hasOwn(BADGES, status) ? translate(BADGES[status as keyof typeof BADGES]) : null;
}

/** Address, phone, e-mail and VAT number, empty ones left out. */
export function storeLines(data: ReceiptData): string[] {
  const tax = data.storeTaxNumber?.trim();
  return [
    data.storeAddress?.trim(),
    data.storePhone?.trim(),
    data.storeEmail?.trim(),
    tax ? `${translate('till.vat')} ${tax}` : '',
  ].filter((line): line is string => Boolean(line));
}
