// Web storage of the page, per account. Reads and writes here never throw: a
// browser may refuse storage altogether (private modes, policies) or be full.

export const cacheStorageKey = (userId: string) => `tallo-cache-${userId}`;
export const outboxStorageKey = (userId: string) => `tallo-offline-${userId}`;
export const CACHE_KEY_PREFIX = 'tallo-cache-';

/** The page's local storage; throws when the browser refuses it. */
export function localStore(): Storage {
  const store = globalThis.localStorage;
  if (!store) throw new Error('local storage is not available');
  return store;
}

export function readItem(key: string): string | null {
  try {
    return localStore().getItem(key);
  } catch {
    return null;
  }
}

/** False when the value could not be stored (quota exceeded, storage refused). */
export function writeItem(key: string, value: string): boolean {
  try {
    localStore().setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function removeItem(key: string): void {
  try {
    localStore().removeItem(key);
  } catch {
    // Nothing stored that could be removed.
  }
}
