// The register's own reads: the item search, the business's collections for pricing, and
// the membership of the items it holds outside a search (cart and recent items).
import { keepPreviousData, queryOptions } from '@tanstack/react-query';
import { backendClient } from '../../frame/backend/client';
import { escapeLike } from '../items/codes';
import { failRead } from '../items/fail';
import { membership, toCollection } from '../items/itemQueries';
import { chunks, ITEM_COLUMNS, idsKey, toItem, type ItemRow } from '../items/rows';
import type { Collection, Item } from '../items/types';
import { BROWSE_LIMIT, codeMatchesFirst, SEARCH_LIMIT } from './search';

const MINUTE = 60_000;
const WITH_MEMBERSHIP = `${ITEM_COLUMNS},product_collections(collection_id)`;

export interface SearchResult {
  items: Item[];
  memberOf: Record<string, string[]>;
}

type RowWithMembership = ItemRow & { product_collections?: { collection_id: string }[] | null };

function withMembership(rows: readonly RowWithMembership[]): SearchResult {
  const memberOf: Record<string, string[]> = {};
  const items = rows.map((row) => {
    memberOf[row.id] = (row.product_collections ?? []).map((entry) => entry.collection_id);
    return toItem(row);
  });
  return { items, memberOf };
}

async function searchText(storeId: string, text: string, signal: AbortSignal) {
  // The cleaned text holds no comma, parenthesis or quote, so it can stand unquoted in
  // the filter list; LIKE's own wildcards are escaped to match literally.
  const pattern = `%${escapeLike(text)}%`;
  const { data, error } = await backendClient
    .from('products')
    .select(WITH_MEMBERSHIP)
    .eq('store_id', storeId)
    .eq('active', true)
    .or(`name.ilike.${pattern},sku.ilike.${pattern}`)
    .order('name')
    .limit(SEARCH_LIMIT)
    .abortSignal(signal);
  if (error) failRead(error);
  const found = withMembership((data ?? []) as RowWithMembership[]);
  return { ...found, items: codeMatchesFirst(found.items, text) };
}

async function searchCollection(storeId: string, collectionId: string, signal: AbortSignal) {
  const { data, error } = await backendClient
    .from('product_collections')
    .select(`product_id,products!inner(${ITEM_COLUMNS},store_id)`)
    .eq('collection_id', collectionId)
    .eq('products.store_id', storeId)
    .eq('products.active', true)
    .order('products(name)')
    .limit(BROWSE_LIMIT)
    .abortSignal(signal);
  if (error) failRead(error);
  const rows = (data ?? []) as unknown as { products: ItemRow | ItemRow[] | null }[];
  const items = rows
    .map((row) => (Array.isArray(row.products) ? row.products[0] : row.products))
    .filter((row): row is ItemRow => Boolean(row))
    .map((row) => toItem(row));
  const memberOf = items.length
    ? await readMembership(
        items.map((item) => item.id),
        signal,
      )
    : {};
  return { items, memberOf };
}

async function browseAll(storeId: string, signal: AbortSignal) {
  const { data, error } = await backendClient
    .from('products')
    .select(WITH_MEMBERSHIP)
    .eq('store_id', storeId)
    .eq('active', true)
    .order('name')
    .limit(BROWSE_LIMIT)
    .abortSignal(signal);
  if (error) failRead(error);
  return withMembership((data ?? []) as RowWithMembership[]);
}

async function readMembership(ids: readonly string[], signal?: AbortSignal) {
  const parts = await Promise.all(
    chunks([...new Set(ids)]).map(async (chunk) => {
      let query = backendClient
        .from('product_collections')
        .select('collection_id,product_id')
        .in('product_id', chunk);
      if (signal) query = query.abortSignal(signal);
      const { data, error } = await query;
      if (error) failRead(error);
      return (data ?? []) as { collection_id: string; product_id: string }[];
    }),
  );
  return membership(parts.flat());
}

export interface SearchInput {
  storeId: string | null | undefined;
  text: string;
  collectionId: string;
  browseAll: boolean;
}

export const tillSearchQuery = ({ storeId, text, collectionId, browseAll: all }: SearchInput) =>
  queryOptions({
    queryKey: ['products', 'till', storeId ?? '', text, collectionId, all ? 'all' : ''],
    staleTime: MINUTE,
    enabled: Boolean(storeId) && Boolean(text || collectionId || all),
    placeholderData: keepPreviousData,
    queryFn: ({ signal }): Promise<SearchResult> => {
      const store = storeId ?? '';
      if (text) return searchText(store, text, signal);
      if (collectionId) return searchCollection(store, collectionId, signal);
      return browseAll(store, signal);
    },
  });

export const tillCollectionsQuery = (businessId: string | null | undefined) =>
  queryOptions({
    queryKey: ['collections', 'till', businessId ?? ''],
    staleTime: 5 * MINUTE,
    enabled: Boolean(businessId),
    queryFn: async (): Promise<Collection[]> => {
      const { data, error } = await backendClient
        .from('collections')
        .select('id,name,discount_pct,is_shared')
        .order('name');
      if (error) failRead(error);
      return (data ?? []).map(toCollection);
    },
  });

export const tillMembersQuery = (ids: Iterable<string>) => {
  const key = idsKey(ids);
  return queryOptions({
    queryKey: ['collections', 'members', key],
    staleTime: 5 * MINUTE,
    enabled: key !== '',
    placeholderData: keepPreviousData,
    queryFn: ({ signal }) => readMembership(key.split(','), signal),
  });
};
