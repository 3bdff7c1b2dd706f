import type { Item } from '../items/types';

export const DEFAULT_REORDER_POINT = 5;

const TILE_COLOURS = [
  'bg-tile-1',
  'bg-tile-2',
  'bg-tile-3',
  'bg-tile-4',
  'bg-tile-5',
  'bg-tile-6',
] as const;

/** The same item keeps the same colour on every till: the sum of its name's code units. */
export function tileColour(name: string): string {
  let sum = 0;
  for (let i = 0; i < name.length; i += 1) sum += name.charCodeAt(i);
  return TILE_COLOURS[sum % TILE_COLOURS.length];
}

export type StockBadge = 'unknown' | 'out' | 'low' | 'in';

/** Stock is unknown when the till stock read has no row for the item. */
export function stockBadge(item: Item, qty: number | undefined): StockBadge {
  if (qty === undefined) return 'unknown';
  if (qty <= 0) return 'out';
  return qty <= (item.reorder_point ?? DEFAULT_REORDER_POINT) ? 'low' : 'in';
}
