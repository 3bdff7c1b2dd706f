import type { Amount } from '../../frame/format/money';
import type { CheckoutOptions } from '../checkout/saleRequest';
import type { CheckoutResult, OutboxEntry, SaleRequest } from '../checkout/types';

/** The permission codes, in the order a session keeps them. */
export const PERMISSIONS = [
  'sell',
  'stock',
  'approvals',
  'money',
  'staff',
  'locations',
  'view_sales',
  'view_stock',
  'view_approvals',
  'view_money',
  'view_staff',
  'view_locations',
] as const;

export type Permission = (typeof PERMISSIONS)[number];

/** Who is working the till; stored per account so a reload keeps them signed in. */
export interface StaffSession {
  token: string;
  id: string;
  name: string;
  owner: boolean;
  permissions: Permission[];
  store_id: string | null;
  expires_at?: string;
}

export interface Business {
  id: string;
  name: string;
  currency: string | null;
  tax_rate: number | null;
  tax_inclusive: boolean | null;
}

export type StoreType = 'direct' | 'approval';

export interface Store {
  id: string;
  name: string;
  store_type: StoreType | string;
  phone: string | null;
  email: string | null;
  address: string | null;
  tax_number: string | null;
  tax_rate: number | null;
  tax_inclusive: boolean | null;
  archived_at: string | null;
}

export interface StorePaymentMethod {
  store_id: string;
  code: string;
}

export type UnlockResult =
  | { ok: true }
  | { ok: false; reason: 'throttled'; retryAfter: number }
  | { ok: false; reason: 'wrong'; attemptsLeft: number };

export interface PosContextValue {
  userId: string;
  /** Undefined while the first read runs; null when the account has no business yet. */
  business: Business | null | undefined;
  stores: Store[];
  archivedStores: Store[];
  allStores: Store[];
  store: Store | null;
  setStoreId: (id: string) => void;
  paymentMethods: string[];
  paymentMethodsFor: (storeId: string | null | undefined) => string[];
  staff: StaffSession | null;
  /** Throws the message to show when the PIN is malformed or the call fails. */
  unlock: (pin: string) => Promise<UnlockResult>;
  lock: () => Promise<void>;
  /** A staff-session call; throws an error whose message is ready to show. */
  rpc: <T = unknown>(name: string, args?: Record<string, unknown>) => Promise<T>;
  /** Any one of the listed permissions; an empty list asks only for a session. */
  can: (permissions: readonly string[]) => boolean;
  money: (amount: Amount) => string;
  compactMoney: (amount: Amount) => string;
  currency: string;
  autoLockMinutes: number;
  setAutoLockMinutes: (minutes: number) => void;
  /**
   * Tells the auto-lock that the outbox sender is running (or has stopped); while it
   * runs, an expired wait simply starts again.
   */
  setOutboxSending: (running: boolean) => void;
  online: boolean;
  refresh: () => Promise<void>;
  /**
   * Records a sale through `checkout_ref`, or queues it on this device when it may wait
   * and the network is gone; throws a message ready to show.
   */
  checkout: (request: SaleRequest, options: CheckoutOptions) => Promise<CheckoutResult>;
  /** The account's queued sales, oldest first. */
  queue: OutboxEntry[];
  /** Sends the waiting entries now, unless a run is going or the till cannot send. */
  syncQueue: () => Promise<void>;
  dropQueued: (ref: string) => void;
  /** Puts a refused entry back in line. */
  retryQueued: (ref: string) => void;
}
