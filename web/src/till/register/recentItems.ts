import type { Item } from '../items/types';

export const RECENT_MAX = 18;

export function recentKey(userId: string): string {
  return `tallo-recent-${userId}`;
}

function snapshot(raw: Record<string, unknown>): Item {
  const price = Number(raw.price);
  const reorder = raw.reorder_point;
  return {
    id: raw.id as string,
    name: typeof raw.name === 'string' ? raw.name : '',
    sku: typeof raw.sku === 'string' ? raw.sku : null,
    category: typeof raw.category === 'string' ? raw.category : null,
    price: Number.isFinite(price) ? price : 0,
    cost: 0,
    active: raw.active !== false,
    reorder_point: typeof reorder === 'number' && Number.isFinite(reorder) ? reorder : null,
  };
}

export function readRecent(userId: string): Item[] {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(recentKey(userId)) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed
      .filter(
        (entry): entry is Record<string, unknown> =>
          typeof entry === 'object' && entry !== null && typeof entry.id === 'string',
      )
      .map(snapshot);
  } catch {
    return [];
  }
}

/** The item moved to the front, no repeats, at most 18. */
export function withRecent(list: readonly Item[], item: Item): Item[] {
  return [item, ...list.filter((entry) => entry.id !== item.id)].slice(0, RECENT_MAX);
}

export function writeRecent(userId: string, list: readonly Item[]): void {
  try {
    const stored = list.map(({ id, name, sku, category, price, active, reorder_point }) => ({
      id,
      name,
      sku,
      category,
      price,
      active,
      reorder_point,
    }));
    localStorage.setItem(recentKey(userId), JSON.stringify(stored));
  } catch {
    // A full device only loses the shortcut list, never the sale.
  }
}
