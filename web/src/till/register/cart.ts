// What the cart is worth: effective prices after collection discounts, each line's gross,
// discount and net, the VAT and the total, and when an approval PIN is needed.
import { cartAboveCap, lineAboveCap, roundCents } from '../items/pricing';
import type { Collection, Item } from '../items/types';
import type { CartLine, CartRow, CartTotals, Discounts } from './types';

/** Collection id → its discount, and item id → its collections. */
export interface Pricing {
  discountOf: ReadonlyMap<string, number>;
  memberOf: Readonly<Record<string, readonly string[]>>;
}

export const NO_PRICING: Pricing = { discountOf: new Map(), memberOf: {} };

export function pricingOf(
  collections: readonly Collection[],
  memberOf: Readonly<Record<string, readonly string[]>>,
): Pricing {
  return { discountOf: new Map(collections.map((c) => [c.id, c.discount_pct])), memberOf };
}

/** The biggest discount among the item's collections, kept within 0 to 100. */
export function collectionDiscount(pricing: Pricing, itemId: string): number {
  let best = 0;
  for (const id of pricing.memberOf[itemId] ?? []) {
    const pct = pricing.discountOf.get(id);
    if (pct !== undefined && Number.isFinite(pct) && pct > best) best = pct;
  }
  return Math.min(100, best);
}

/** Half-up to cents without the binary nudge: the price a tile shows. */
function plainCents(amount: number): number {
  return Math.round(amount * 100) / 100;
}

export function effectivePrice(pricing: Pricing, item: Pick<Item, 'id' | 'price'>): number {
  return plainCents(item.price * (1 - collectionDiscount(pricing, item.id) / 100));
}

export function cartRows(
  cart: readonly CartLine[],
  discounts: Discounts,
  pricing: Pricing,
): CartRow[] {
  return cart.map(({ p, qty, note }) => {
    const unit = effectivePrice(pricing, p);
    const gross = roundCents(qty * unit);
    const disc = Math.min(roundCents(discounts[p.id] ?? 0), gross);
    const row: CartRow = {
      id: p.id,
      name: p.name,
      unit,
      qty,
      gross,
      disc,
      net: roundCents(gross - disc),
    };
    if (note) row.note = note;
    return row;
  });
}

export interface TaxSettings {
  tax_rate?: number | string | null;
  tax_inclusive?: boolean | null;
}

export function cartTotals(rows: readonly CartRow[], store: TaxSettings | null): CartTotals {
  const gross = roundCents(rows.reduce((sum, row) => sum + row.gross, 0));
  const discount = roundCents(rows.reduce((sum, row) => sum + row.disc, 0));
  const net = roundCents(gross - discount);
  const rawRate = Number(store?.tax_rate ?? 0);
  const rate = Number.isFinite(rawRate) ? rawRate : 0;
  const incl = store?.tax_inclusive ?? true;
  let tax = 0;
  if (rate !== 0) tax = incl ? net - net / (1 + rate / 100) : (net * rate) / 100;
  const total = rate > 0 && !incl ? net + tax : net;
  return { gross, discount, tax, rate, incl, total };
}

/** A capped staff member needs an approver's PIN once the cart or any line is past the cap. */
export function needsApprovalPin(
  rows: readonly CartRow[],
  totals: CartTotals,
  capped: boolean,
): boolean {
  if (!capped || totals.discount <= 0) return false;
  return (
    cartAboveCap(totals.gross, totals.discount) ||
    rows.some((row) => lineAboveCap(row.gross, row.disc))
  );
}

/** Units in the cart, which is what the item counts show. */
export function unitCount(cart: readonly CartLine[]): number {
  return cart.reduce((sum, line) => sum + line.qty, 0);
}
