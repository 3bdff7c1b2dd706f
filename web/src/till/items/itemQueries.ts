// The one place items, costs, stock and collections are read. Every read filters by a
// store (collections belong to the business); writes elsewhere mark these keys stale.
import { keepPreviousData, queryOptions } from '@tanstack/react-query';
import { backendClient } from '../../frame/backend/client';
import { failRead } from './fail';
import {
  chunks,
  ITEM_COLUMNS,
  idsKey,
  toCosts,
  toItem,
  toNumber,
  toStockLevels,
  type ItemRow,
} from './rows';
import type { Collection, Item, StockLevels } from './types';

const MINUTE = 60_000;
const LIVE_STOCK_MS = 30_000;
const MOVEMENTS_CAP = 50_000;

/** Costs are read only when asked for and the staff member may see money. */
export function costsReadable(can: (codes: readonly string[]) => boolean, wanted: boolean) {
  return wanted && can(['money']);
}

async function readCosts(): Promise<Map<string, number>> {
  const { data, error } = await backendClient.from('product_costs').select('product_id,cost');
  // Costs are extra: without them every item simply costs 0.
  if (error) return new Map();
  return toCosts(data ?? []);
}

async function readItems(storeId: string): Promise<ItemRow[]> {
  const { data, error } = await backendClient
    .from('products')
    .select(ITEM_COLUMNS)
    .eq('store_id', storeId)
    .order('name');
  if (error) failRead(error);
  return (data ?? []) as ItemRow[];
}

async function readStockRows(storeId: string, ids?: readonly string[]) {
  let query = backendClient.from('store_stock').select('product_id,qty').eq('store_id', storeId);
  if (ids) query = query.in('product_id', [...ids]);
  const { data, error } = await query;
  if (error) failRead(error);
  return (data ?? []) as { product_id: string; qty: unknown }[];
}

/** Read 1: the store's items by name, with costs only when `withCost`. */
export const productsQuery = (storeId: string | null | undefined, withCost: boolean) =>
  queryOptions({
    queryKey: ['products', storeId ?? '', withCost],
    staleTime: 30 * MINUTE,
    enabled: Boolean(storeId),
    queryFn: async (): Promise<Item[]> => {
      const rows = await readItems(storeId ?? '');
      if (!withCost) return rows.map((row) => toItem(row));
      const costs = await readCosts();
      return rows.map((row) => toItem(row, costs.get(row.id) ?? 0));
    },
  });

/** Read 2: quantities on hand; `live` reads again every 30 s while the page is visible. */
export const stockQuery = (storeId: string | null | undefined, live = false) =>
  queryOptions({
    queryKey: ['stock', storeId ?? ''],
    staleTime: MINUTE,
    enabled: Boolean(storeId),
    refetchInterval: live ? LIVE_STOCK_MS : false,
    refetchIntervalInBackground: false,
    queryFn: async (): Promise<StockLevels> => toStockLevels(await readStockRows(storeId ?? '')),
  });

/** Read 3: the till's stock for just the items it shows. */
export const tillStockQuery = (storeId: string | null | undefined, ids: Iterable<string>) => {
  const key = idsKey(ids);
  return queryOptions({
    queryKey: ['stock', 'till', storeId ?? '', key],
    staleTime: MINUTE,
    enabled: Boolean(storeId) && key !== '',
    refetchInterval: LIVE_STOCK_MS,
    refetchIntervalInBackground: false,
    placeholderData: keepPreviousData,
    queryFn: async (): Promise<StockLevels> => {
      const wanted = key.split(',');
      const parts = await Promise.all(
        chunks(wanted).map((chunk) => readStockRows(storeId ?? '', chunk)),
      );
      return toStockLevels(parts.flat());
    },
  });
};

/** Read 4: the store's items on sale among the ids; any failing chunk fails the read. */
export async function fetchItemsById(storeId: string, ids: readonly string[]): Promise<Item[]> {
  const unique = [...new Set(ids)];
  const parts = await Promise.all(
    chunks(unique).map(async (chunk) => {
      const { data, error } = await backendClient
        .from('products')
        .select(ITEM_COLUMNS)
        .in('id', chunk)
        .eq('store_id', storeId)
        .eq('active', true);
      if (error) failRead(error);
      return ((data ?? []) as ItemRow[]).map((row) => toItem(row));
    }),
  );
  return parts.flat();
}

export interface StockedItem extends Item {
  qty: number;
}

/** Read 5: every item of the store with its cost and quantity, for the exports. */
export async function fetchStockSnapshot(storeId: string): Promise<StockedItem[]> {
  const [rows, costs, stock] = await Promise.all([
    readItems(storeId),
    readCosts(),
    readStockRows(storeId),
  ]);
  const levels = toStockLevels(stock);
  return rows.map((row) => ({ ...toItem(row, costs.get(row.id) ?? 0), qty: levels[row.id] ?? 0 }));
}

export interface MovementRow {
  created_at: string;
  product_id: string;
  name: string;
  delta: number;
  balance_after: number;
  reason: string;
  note: string | null;
  ref_id: string | null;
}

type RawMovement = Omit<MovementRow, 'name' | 'delta' | 'balance_after'> & {
  products: { name?: string | null } | null;
  delta: unknown;
  balance_after: unknown;
};

/** Read 6: the store's stock movements from `since` on, newest first. */
export async function fetchMovementsSince(storeId: string, since: string): Promise<MovementRow[]> {
  const { data, error } = await backendClient
    .from('stock_movements')
    .select('created_at,product_id,products(name),delta,balance_after,reason,note,ref_id')
    .eq('store_id', storeId)
    .gte('created_at', since)
    .order('created_at', { ascending: false })
    .limit(MOVEMENTS_CAP);
  if (error) failRead(error);
  return ((data ?? []) as unknown as RawMovement[]).map(({ products, ...row }) => ({
    ...row,
    name: products?.name ?? '',
    delta: toNumber(row.delta),
    balance_after: toNumber(row.balance_after),
  }));
}

export interface LowStockRow {
  product_id: string;
  name: string;
  sku: string;
  qty: number;
  reorder_point: number;
  shortfall: number;
}

type Rpc = <T = unknown>(name: string, args?: Record<string, unknown>) => Promise<T>;

/** Read 7: items at or below their reorder point, through the staff session. */
export const lowStockQuery = (storeId: string | null | undefined, rpc: Rpc) =>
  queryOptions({
    queryKey: ['low-stock', storeId ?? ''],
    staleTime: 30_000,
    enabled: Boolean(storeId),
    queryFn: async (): Promise<LowStockRow[]> => {
      const answer = await rpc<unknown>('low_stock', { p_store: storeId });
      if (!Array.isArray(answer)) return [];
      return answer.map((raw: Record<string, unknown>) => ({
        product_id: String(raw.product_id ?? ''),
        name: typeof raw.name === 'string' ? raw.name : '',
        sku: typeof raw.sku === 'string' ? raw.sku : '',
        qty: toNumber(raw.qty),
        reorder_point: toNumber(raw.reorder_point),
        shortfall: toNumber(raw.shortfall),
      }));
    },
  });

export interface CollectionsData {
  collections: Collection[];
  /** Item id → its collection ids, in row order. */
  memberOf: Record<string, string[]>;
}

export function toCollection(row: Record<string, unknown>): Collection {
  return {
    id: String(row.id),
    name: typeof row.name === 'string' ? row.name : '',
    discount_pct: toNumber(row.discount_pct),
    is_shared: row.is_shared === true,
  };
}

export function membership(rows: readonly { collection_id: string; product_id: string }[]) {
  const memberOf: Record<string, string[]> = {};
  for (const row of rows) (memberOf[row.product_id] ??= []).push(row.collection_id);
  return memberOf;
}

/** Read 8: the business's collections and every item's membership. */
export const collectionsQuery = (businessId: string | null | undefined) =>
  queryOptions({
    queryKey: ['collections', businessId ?? ''],
    staleTime: 5 * MINUTE,
    enabled: Boolean(businessId),
    queryFn: async (): Promise<CollectionsData> => {
      const [collections, members] = await Promise.all([
        backendClient.from('collections').select('id,name,discount_pct,is_shared').order('name'),
        backendClient.from('product_collections').select('collection_id,product_id'),
      ]);
      if (collections.error) failRead(collections.error);
      if (members.error) failRead(members.error);
      return {
        collections: (collections.data ?? []).map(toCollection),
        memberOf: membership(members.data ?? []),
      };
    },
  });
