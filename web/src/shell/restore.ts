// Rebuilds web storage from the host's local store when the page starts, so a
// till whose web-view storage was lost still has its catalogue and unsent sales.
import { invokeHost, isDesktop, type CacheRow, type OutboxRow } from './host';
import { markMirrorReady, mirrorOutbox } from './hostMirror';
import { readOutbox, type OutboxItem } from './outbox';
import { isPersistedQueryKey } from './persistedKeys';
import { SNAPSHOT_VERSION, type CacheSnapshot, type SnapshotItem } from './queryCache';
import { cacheStorageKey, localStore, outboxStorageKey, writeItem } from './storage';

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

const OUTBOX_KEY_PREFIX = outboxStorageKey('');

function accountsWithLocalOutbox(): string[] {
  try {
    const store = localStore();
    const accounts: string[] = [];
    for (let i = 0; i < store.length; i += 1) {
      const key = store.key(i);
      if (key?.startsWith(OUTBOX_KEY_PREFIX)) accounts.push(key.slice(OUTBOX_KEY_PREFIX.length));
    }
    return accounts;
  } catch {
    return [];
  }
}

// Sales that only web storage held (queued while the host's store was unavailable,
// or kept by the merge) are sent to the host now, so wiping web storage next cannot
// lose them.
function sendOutboxesTheHostLacks(rows: OutboxRow[]): void {
  const held = new Map<string, string[]>();
  for (const row of rows) {
    if (typeof row?.userId === 'string') push(held, row.userId, String(row.entry));
  }
  for (const userId of accountsWithLocalOutbox()) {
    const local = readOutbox(userId);
    const texts = local.map((sale) => JSON.stringify(sale));
    const hostTexts = held.get(userId) ?? [];
    const same = texts.length === hostTexts.length && texts.every((t, i) => t === hostTexts[i]);
    if (local.length > 0 && !same) mirrorOutbox(userId, local);
  }
}

async function restoreFromHost(): Promise<void> {
  const [cacheRows, outboxRows] = await Promise.all([
    invokeHost('cache_all'),
    invokeHost('outbox_all'),
  ]);
  const hostOutbox = Array.isArray(outboxRows) ? outboxRows : [];
  restoreCaches(Array.isArray(cacheRows) ? cacheRows : []);
  restoreOutboxes(hostOutbox);
  markMirrorReady();
  sendOutboxesTheHostLacks(hostOutbox);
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
