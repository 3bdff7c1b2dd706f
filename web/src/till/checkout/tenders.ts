// The arithmetic of the checkout dialog: what the customer hands over, what is still
// due, what comes back as change, and when the sale may be submitted.
import { isCash } from '../../frame/setup/paymentMethods';
import { validatePin } from '../../frame/validate/rules';
import { changeDue } from '../documents/receiptSources';
import { roundCents } from '../items/pricing';
import type { SaleKind, Tender } from './types';

/** A typed amount as a number; empty or unreadable text counts as 0. */
export function typedAmount(text: string): number {
  const value = Number(text.trim());
  return text.trim() !== '' && Number.isFinite(value) ? value : 0;
}

export interface SplitRow {
  method: string;
  amount: string;
}

/** How the customer pays, as the dialog holds it. */
export interface PaymentState {
  kind: SaleKind;
  approval: boolean;
  /** Cash mode shows the keypad; otherwise methods are picked. */
  cashMode: boolean;
  /** The chosen method; empty while no method has been picked. */
  method: string;
  /** The typed amount: cash received, deposit, or split row 1. */
  amount: string;
  split: boolean;
  /** Split rows after the first. */
  rows: SplitRow[];
}

export function tendersOf(state: PaymentState, total: number): Tender[] {
  if (state.approval) return [];
  const typed = typedAmount(state.amount);
  if (state.split) {
    const rows = [{ method: state.method, amount: roundCents(typed) }].concat(
      state.rows.map((row) => ({ method: row.method, amount: typedAmount(row.amount) })),
    );
    return rows.filter((row) => row.amount > 0);
  }
  if (state.kind === 'layby') {
    return typed > 0 ? [{ method: state.method, amount: roundCents(Math.min(typed, total)) }] : [];
  }
  if (!state.method) return [];
  if (isCash(state.method)) return [{ method: 'cash', amount: roundCents(typed || total) }];
  return [{ method: state.method, amount: total }];
}

export interface PaymentFigures {
  tenders: Tender[];
  paid: number;
  remaining: number;
  change: number;
}

export function paymentFigures(state: PaymentState, total: number): PaymentFigures {
  const tenders = tendersOf(state, total);
  const paid = roundCents(tenders.reduce((sum, tender) => sum + tender.amount, 0));
  const counts = !state.approval && (state.split || state.kind === 'layby' || isCash(state.method));
  const counted = counts ? paid : total;
  return {
    tenders,
    paid,
    remaining: roundCents(Math.max(0, total - counted)),
    change: changeDue(state.kind, tenders, total),
  };
}

/** Whether the charge button may be pressed (not counting a running submission). */
export function canSubmit(
  state: PaymentState,
  total: number,
  extra: { needsPin: boolean; pin: string; name: string },
): boolean {
  if (extra.needsPin && validatePin(extra.pin)) return false;
  if (state.approval) return true;
  const { paid } = paymentFigures(state, total);
  if (state.kind === 'layby') return extra.name.trim() !== '' && paid <= total;
  if (state.split) return total <= paid && paid <= 2 * total;
  if (!state.method) return false;
  if (isCash(state.method)) return typedAmount(state.amount) >= total;
  return true;
}

/** The method recorded on the sale: one method, or "split" when several paid. */
export function saleMethod(state: PaymentState, tenders: readonly Tender[]): string {
  if (!state.split) return state.method || 'cash';
  const methods = new Set(tenders.map((tender) => tender.method));
  if (methods.size > 1) return 'split';
  return tenders[0]?.method ?? 'cash';
}

/** What is recorded as paid now: nothing on an invoice, at most the total on a layby. */
export function salePayment(state: PaymentState, total: number, paid: number): number {
  if (state.approval) return 0;
  if (state.kind === 'layby') return roundCents(Math.min(paid, total));
  return total;
}

/** The quick deposit choices of a layby: the full amount and, when it differs, half. */
export function depositChips(total: number): { full: number; half: number | null } {
  const full = roundCents(total);
  const half = roundCents(full / 2);
  return { full, half: half === 0 || half === full ? null : half };
}

export const KEYPAD_MAX_DIGITS = 12;

/** One press of the cash keypad: a digit, "." or "del". */
export function pressKey(current: string, key: string): string {
  if (key === 'del') return current.slice(0, -1);
  if (key === '.') {
    if (current.includes('.')) return current;
    return current === '' ? '0.' : `${current}.`;
  }
  if (!/^[0-9]$/.test(key)) return current;
  if (current.replace('.', '').length >= KEYPAD_MAX_DIGITS) return current;
  return current === '0' ? key : current + key;
}

/** Amount boxes that take only digits and points. */
export function digitsAndPoints(text: string): string {
  return text.replace(/[^0-9.]/g, '');
}

/** The first method of the store that is not cash, for new split rows. */
export function firstNonCash(methods: readonly string[]): string {
  return methods.find((code) => !isCash(code)) ?? 'cash';
}
