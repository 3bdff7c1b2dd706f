import type { Item, StockLevels } from './types';

/** The item columns every item read asks for. */
export const ITEM_COLUMNS = 'id,name,sku,category,price,active,reorder_point';

export type ItemRow = {
  id: string;
  name?: string | null;
  sku?: string | null;
  category?: string | null;
  price?: unknown;
  active?: boolean | null;
  reorder_point?: unknown;
};

function toNumber(value: unknown): number {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

/** An item row as the pages hold it; costs come separately, so they start at 0. */
export function toItem(row: ItemRow, cost = 0): Item {
  return {
    id: String(row.id),
    name: row.name ?? '',
    sku: row.sku ?? null,
    category: row.category ?? null,
    price: toNumber(row.price),
    cost,
    active: row.active !== false,
    reorder_point:
      row.reorder_point === null || row.reorder_point === undefined
        ? null
        : toNumber(row.reorder_point),
  };
}

export function toStockLevels(rows: readonly { product_id: string; qty: unknown }[]): StockLevels {
  const levels: StockLevels = {};
  for (const row of rows) levels[row.product_id] = toNumber(row.qty);
  return levels;
}

export function toCosts(rows: readonly { product_id: string; cost: unknown }[]) {
  const costs = new Map<string, number>();
  for (const row of rows) costs.set(row.product_id, toNumber(row.cost));
  return costs;
}

/** Ids sent 100 at a time, so no request line grows past what servers accept. */
export const ID_CHUNK = 100;

export function chunks<T>(list: readonly T[], size = ID_CHUNK): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < list.length; i += size) out.push(list.slice(i, i + size));
  return out;
}

/** Sorted, comma-joined unique ids: one cache key for the same set in any order. */
export function idsKey(ids: Iterable<string>): string {
  return [...new Set(ids)].sort().join(',');
}

export { toNumber };
