import type { CartLine, CartRow, Customer, Discounts } from '../register/types';

export type SaleKind = 'sale' | 'layby';

export interface Tender {
  method: string;
  amount: number;
}

/** What the register hands to checkout when a charge button is pressed. */
export interface CheckoutHandover {
  kind: SaleKind;
  cart: CartLine[];
  discounts: Discounts;
  rows: CartRow[];
  /** The cart total as computed, not rounded. */
  total: number;
  approval: boolean;
  needsPin: boolean;
  customer: Customer;
  orderNote: string;
}

export interface SaleRequest {
  p_store: string;
  p_kind: SaleKind;
  p_items: { product_id: string; qty: number }[];
  p_payment: number;
  p_method: string;
  p_customer_name: string | null;
  p_customer_phone: string | null;
  p_note: string | null;
  p_tenders?: Tender[];
  p_discounts?: { product_id: string; amount: number }[];
  p_override_pin?: string;
}

export type SaleStatus = 'completed' | 'layby_open' | 'layby_completed' | 'pending_approval';

export interface CheckoutResult {
  id?: string;
  number: number;
  status: SaleStatus;
  total: number;
  tax: number;
  offline?: boolean;
}

export interface OutboxEntry {
  ref: string;
  at: string;
  total: number;
  storeId: string;
  args: SaleRequest;
  error?: string;
}
