import type { Item } from './types';

/** A plain item for tests: on sale, price 1, no code, changed by `fields`. */
export function testItem(id: string, fields: Partial<Item> = {}): Item {
  return {
    id,
    name: id,
    sku: null,
    category: null,
    price: 1,
    cost: 0,
    active: true,
    reorder_point: null,
    ...fields,
  };
}
