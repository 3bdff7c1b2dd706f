// Turns the register's cart and the dialog's answer into the arguments of the sale.
import { roundCents } from '../items/pricing';
import type { CheckoutHandover, SaleRequest, Tender } from './types';

export const NOTE_MAX = 500;
const NOTE_SEPARATOR = ' · ';

/** What the checkout dialog hands back when the cashier submits. */
export interface CheckoutSubmission {
  payment: number;
  method: string;
  tenders: Tender[];
  name: string;
  phone: string;
  note: string;
  overridePin?: string;
}

/** The order note, then every line note prefixed with its item; null when all are empty. */
export function joinedNote(note: string, lines: CheckoutHandover['cart']): string | null {
  const parts: string[] = [];
  if (note.trim()) parts.push(note.trim());
  for (const line of lines) {
    const lineNote = line.note?.trim();
    if (lineNote) parts.push(`${line.p.name}: ${lineNote}`);
  }
  const joined = parts.join(NOTE_SEPARATOR).slice(0, NOTE_MAX);
  return joined || null;
}

export function buildSaleRequest(
  storeId: string,
  handover: CheckoutHandover,
  submission: CheckoutSubmission,
): SaleRequest {
  const request: SaleRequest = {
    p_store: storeId,
    p_kind: handover.kind,
    p_items: handover.cart.map((line) => ({ product_id: line.p.id, qty: line.qty })),
    p_payment: submission.payment,
    p_method: submission.method,
    p_customer_name: submission.name || null,
    p_customer_phone: submission.phone || null,
    p_note: joinedNote(submission.note, handover.cart),
  };
  const tenders = submission.tenders.map((tender) => ({
    method: tender.method,
    amount: roundCents(tender.amount),
  }));
  if (tenders.length > 0) request.p_tenders = tenders;
  const discounts = handover.rows
    .filter((row) => row.disc > 0)
    .map((row) => ({ product_id: row.id, amount: roundCents(row.disc) }));
  if (discounts.length > 0) request.p_discounts = discounts;
  if (handover.needsPin && submission.overridePin) {
    request.p_override_pin = submission.overridePin;
  }
  return request;
}

export interface CheckoutOptions {
  /** Only a plain sale of a direct store, without an approval PIN, may wait offline. */
  offlineOk: boolean;
  estTotal: number;
}

export function checkoutOptions(handover: CheckoutHandover): CheckoutOptions {
  return {
    offlineOk: handover.kind === 'sale' && !handover.approval && !handover.needsPin,
    estTotal: roundCents(handover.total),
  };
}
