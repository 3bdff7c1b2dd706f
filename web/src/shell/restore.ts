// Rebuilds web storage from the host's local store when the page starts, so a
// till whose web-view storage was lost still has its catalogue and unsent sales.
import { invokeHost, isDesktop, type CacheRow, type OutboxRow } from './host';
import { markMirrorReady } from './hostMirror';
import { readOutbox, type OutboxItem } from './outbox';
import { isPersistedQueryKey } from './persistedKeys';
import { SNAPSHOT_VERSION, type CacheSnapshot, type SnapshotItem } from './queryCache';
import { cacheStorageKey, outboxStorageKey, writeItem } from './storage';

let restorePromise: Promise<void> | null = null;

function parse(text: unknown): { ok: true; value: unknown } | { ok: false } {
  if (typeof text !== 'string') return { ok: false };
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch {
    return { ok: false };
  }
}

function push<T>(groups: Map<string, T[]>, userId: string, item: T): void {
  const list = groups.get(userId);
  if (list) list.push(item);
  else groups.set(userId, [item]);
}

function restoreCaches(rows: CacheRow[]): void {
  const byUser = new Map<string, SnapshotItem[]>();
  for (const row of rows) {
    if (typeof row?.userId !== 'string') continue;
    const key = parse(row.cacheKey);
    const data = parse(row.data);
    if (!key.ok || !data.ok || !Array.isArray(key.value)) continue;
    if (!isPersistedQueryKey(key.value)) continue;
    push(byUser, row.userId, { k: key.value, d: data.value, t: row.fetchedAt });
  }
  for (const [userId, items] of byUser) {
    const snapshot: CacheSnapshot = { v: SNAPSHOT_VERSION, q: items };
    writeItem(cacheStorageKey(userId), JSON.stringify(snapshot));
  }
}

function restoreOutboxes(rows: OutboxRow[]): void {
  const byUser = new Map<string, OutboxItem[]>();
  for (const row of rows) {
    if (typeof row?.userId !== 'string') continue;
    const entry = parse(row.entry);
    if (!entry.ok) continue;
    const sale = entry.value as Partial<OutboxItem> | null;
    if (!sale?.ref) continue;
    push(byUser, row.userId, sale as OutboxItem);
  }
  for (const [userId, hostList] of byUser) {
    // The host's copy of a sale wins; sales only this page holds are kept.
    const merged = new Map<unknown, OutboxItem>();
    for (const sale of [...readOutbox(userId), ...hostList]) merged.set(sale.ref, sale);
    const list = [...merged.values()].sort((a, b) => {
      const x = String(a.at);
      const y = String(b.at);
      return x < y ? -1 : x > y ? 1 : 0;
    });
    writeItem(outboxStorageKey(userId), JSON.stringify(list));
  }
}

async function restoreFromHost(): Promise<void> {
  const [cacheRows, outboxRows] = await Promise.all([
    invokeHost('cache_all'),
    invokeHost('outbox_all'),
  ]);
  restoreCaches(Array.isArray(cacheRows) ? cacheRows : []);
  restoreOutboxes(Array.isArray(outboxRows) ? outboxRows : []);
}

/**
 * Restores the offline cache and the outbox from the host, once per page load.
 * Never rejects; when it settles, mirroring to the host may begin.
 */
export function restorePersistedCaches(): Promise<void> {
  if (restorePromise) return restorePromise;
  if (typeof window === 'undefined' || !isDesktop()) {
    markMirrorReady();
    restorePromise = Promise.resolve();
    return restorePromise;
  }
  restorePromise = restoreFromHost()
    .catch((error: unknown) => {
      console.error('tallo: could not restore the local database', error);
    })
    .finally(markMirrorReady);
  return restorePromise;
}
