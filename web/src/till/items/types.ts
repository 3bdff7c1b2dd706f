/** An item of one store as the pages hold it; `cost` is 0 unless costs were read. */
export interface Item {
  id: string;
  name: string;
  sku: string | null;
  category: string | null;
  price: number;
  cost: number;
  active: boolean;
  reorder_point: number | null;
}

/** Quantity on hand per item id for one store; an absent id means 0. */
export type StockLevels = Record<string, number>;

export interface Collection {
  id: string;
  name: string;
  discount_pct: number;
  is_shared: boolean;
}
