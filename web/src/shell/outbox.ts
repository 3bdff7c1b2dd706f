import { mirrorOutbox } from './hostMirror';
import { localStore, outboxStorageKey, readItem } from './storage';

/** The two fields of a queued sale the mirror relies on; the checkout owns the rest. */
export interface OutboxItem {
  /** The sale's client reference, unique per sale. */
  ref: string;
  /** ISO-8601 time the sale was queued; sorts as text. */
  at: string;
}

/** The account's queued sales, oldest first; empty when none or unreadable. */
export function readOutbox<T extends OutboxItem = OutboxItem>(userId: string): T[] {
  const raw = readItem(outboxStorageKey(userId));
  if (raw === null) return [];
  try {
    const list: unknown = JSON.parse(raw);
    return Array.isArray(list) ? (list as T[]) : [];
  } catch {
    return [];
  }
}

/**
 * Stores the account's whole queue and mirrors it to the host. False when the
 * device has no room: then nothing changed, here or in the host.
 */
export function writeOutbox(userId: string, list: readonly OutboxItem[]): boolean {
  const key = outboxStorageKey(userId);
  try {
    if (list.length > 0) localStore().setItem(key, JSON.stringify(list));
    else localStore().removeItem(key);
  } catch {
    return false;
  }
  mirrorOutbox(userId, list);
  return true;
}
