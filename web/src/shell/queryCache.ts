// The offline cache: selected query results kept in web storage per account,
// loaded into the query cache when the till opens and mirrored to the host.
import type { QueryClient, QueryKey } from '@tanstack/react-query';
import { invokeHost, isDesktop } from './host';
import { dropPendingCaches, mirrorCache } from './hostMirror';
import { isPersistedQueryKey } from './persistedKeys';
import {
  CACHE_KEY_PREFIX,
  cacheStorageKey,
  localStore,
  readItem,
  removeItem,
  writeItem,
} from './storage';

export const SNAPSHOT_VERSION = 2;
const PERSIST_QUIET_MS = 1500;

export interface SnapshotItem {
  /** The query key. */
  k: QueryKey;
  /** The query's data. */
  d: unknown;
  /** When the data was fetched, milliseconds since 1970. */
  t: number;
}

export interface CacheSnapshot {
  v: number;
  q: SnapshotItem[];
}

function fetchTime(t: unknown, now: number): number {
  // Never fetched (0) makes the query stale, so it refreshes as soon as it is used online.
  return typeof t === 'number' && Number.isFinite(t) && t > 0 ? Math.min(t, now) : 0;
}

/** Loads the account's snapshot into the query cache, never over data already there. */
export function hydrateQueryCache(client: QueryClient, userId: string): void {
  const key = cacheStorageKey(userId);
  const raw = readItem(key);
  if (raw === null) return;
  try {
    const snapshot = JSON.parse(raw) as Partial<CacheSnapshot> | null;
    if (snapshot?.v !== SNAPSHOT_VERSION) return;
    if (!Array.isArray(snapshot.q)) throw new Error('snapshot without queries');
    const now = Date.now();
    for (const item of snapshot.q) {
      if (!Array.isArray(item?.k)) throw new Error('snapshot item without a key');
      if (client.getQueryData(item.k) !== undefined) continue;
      client.setQueryData(item.k, item.d, { updatedAt: fetchTime(item.t, now) });
    }
  } catch {
    removeItem(key);
  }
}

function takeSnapshot(client: QueryClient): SnapshotItem[] {
  return client
    .getQueryCache()
    .getAll()
    .filter(
      (query) =>
        query.state.status === 'success' &&
        query.state.data !== undefined &&
        isPersistedQueryKey(query.queryKey),
    )
    .map((query) => ({ k: query.queryKey, d: query.state.data, t: query.state.dataUpdatedAt }));
}

/**
 * Keeps the account's snapshot current while the till is open: 1.5 s after the last
 * update of a persisted query. Returns the function that stops it (a snapshot still
 * waiting is dropped).
 */
export function persistQueryCache(client: QueryClient, userId: string): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;

  const persist = () => {
    timer = undefined;
    try {
      const items = takeSnapshot(client);
      const snapshot: CacheSnapshot = { v: SNAPSHOT_VERSION, q: items };
      writeItem(cacheStorageKey(userId), JSON.stringify(snapshot));
      mirrorCache(
        userId,
        items.map((item) => ({
          cacheKey: JSON.stringify(item.k),
          data: JSON.stringify(item.d),
          fetchedAt: item.t,
        })),
      );
    } catch (error) {
      // Data that cannot be written as JSON stays out of the offline copy.
      console.error('tallo: could not save the offline cache', error);
    }
  };

  const unsubscribe = client.getQueryCache().subscribe((event) => {
    if (event.type !== 'updated' || !isPersistedQueryKey(event.query.queryKey)) return;
    clearTimeout(timer);
    timer = setTimeout(persist, PERSIST_QUIET_MS);
  });

  return () => {
    clearTimeout(timer);
    timer = undefined;
    unsubscribe();
  };
}

/** Removes every account's offline cache, here and in the host. Outboxes stay. */
export function clearPersistedCaches(): void {
  try {
    const store = localStore();
    const keys: string[] = [];
    for (let i = 0; i < store.length; i += 1) {
      const key = store.key(i);
      if (key?.startsWith(CACHE_KEY_PREFIX)) keys.push(key);
    }
    for (const key of keys) store.removeItem(key);
  } catch {
    // Storage refused: there is nothing of ours in it.
  }
  dropPendingCaches();
  if (!isDesktop()) return;
  invokeHost('cache_clear').catch((error: unknown) => {
    console.error('tallo: cache clear failed', error);
  });
}
