import { roundCents } from '../items/pricing';
import { MAX_LINE_QTY } from './useCart';

/** Digits only; anything else is 1, and more than the editor allows is its maximum. */
export function lineQuantity(text: string): number {
  if (!/^\d+$/.test(text)) return 1;
  const qty = Number(text);
  if (qty < 1) return 1;
  return Math.min(qty, MAX_LINE_QTY);
}

/** A typed amount as it counts: above 0 and never past the line. */
export function typedDiscount(text: string, lineAmount: number): number {
  const amount = Number(text);
  if (!text.trim() || !Number.isFinite(amount) || amount <= 0) return 0;
  return Math.min(roundCents(amount), roundCents(lineAmount));
}
