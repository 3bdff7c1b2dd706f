// What the catalogue shows: the typed search, the chosen collection or browse-all, the
// results with their prices and the till stock of everything on screen.
import { useMemo, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { useDebouncedValue } from '../../frame/ui/useDebouncedValue';
import { tillStockQuery } from '../items/itemQueries';
import type { Item } from '../items/types';
import { pricingOf } from './cart';
import { tillCollectionsQuery, tillMembersQuery, tillSearchQuery } from './registerQueries';
import { cleanSearch } from './search';
import type { CartLine } from './types';

const SEARCH_DEBOUNCE_MS = 300;

export function useCatalogue(
  storeId: string,
  businessId: string | undefined,
  cart: readonly CartLine[],
  recent: readonly Item[],
) {
  const [typed, setTyped] = useState('');
  const [collectionId, setCollectionId] = useState('');
  const [browseAll, setBrowseAll] = useState(false);
  const text = cleanSearch(useDebouncedValue(typed, SEARCH_DEBOUNCE_MS));

  const search = useQuery(tillSearchQuery({ storeId, text, collectionId, browseAll }));
  const active = Boolean(text || collectionId || browseAll);
  const results = useMemo(() => (active ? (search.data?.items ?? []) : []), [active, search.data]);

  const collectionList = useQuery(tillCollectionsQuery(businessId)).data;
  const collections = useMemo(() => collectionList ?? [], [collectionList]);
  const heldIds = useMemo(
    () => [...cart.map((line) => line.p.id), ...recent.map((item) => item.id)],
    [cart, recent],
  );
  const members = useQuery(tillMembersQuery(heldIds)).data;
  const pricing = useMemo(
    // For an item in both, the members read is the fresher one.
    () => pricingOf(collections, { ...(search.data?.memberOf ?? {}), ...(members ?? {}) }),
    [collections, search.data, members],
  );
  const stock = useQuery(
    tillStockQuery(storeId, [...results.map((item) => item.id), ...heldIds]),
  ).data;

  const type = (value: string) => {
    setTyped(value);
    if (value.trim()) setCollectionId('');
  };
  const pressAll = () => {
    setBrowseAll((on) => (collectionId ? true : !on));
    setCollectionId('');
    setTyped('');
  };
  const pressCollection = (id: string) => {
    setCollectionId((current) => (current === id ? '' : id));
    setTyped('');
    setBrowseAll(false);
  };

  return {
    typed,
    type,
    text,
    collectionId,
    browseAll,
    setBrowseAll,
    pressAll,
    pressCollection,
    active,
    search,
    results,
    collections,
    pricing,
    stock,
  };
}

export type Catalogue = ReturnType<typeof useCatalogue>;
