import type { Item } from '../items/types';

export interface CartLine {
  p: Item;
  qty: number;
  note?: string;
}

/** Item id → discount amount; only amounts above 0 are stored. */
export type Discounts = Record<string, number>;

export interface Customer {
  name: string;
  phone: string;
}

export interface CartRow {
  id: string;
  name: string;
  unit: number;
  qty: number;
  note?: string;
  gross: number;
  disc: number;
  net: number;
}

export interface CartTotals {
  gross: number;
  discount: number;
  tax: number;
  rate: number;
  incl: boolean;
  total: number;
}

export interface HeldSale {
  id: string;
  at: number;
  cart: CartLine[];
  discounts: Discounts;
}
