// Mirrors the page's offline copies into the host's local store. Nothing is sent
// until the start-up restore has settled, so a half-restored page can never
// overwrite the durable copy with a stale or partial list.
import { invokeHost, isDesktop, type CacheEntry } from './host';

let ready = false;
const pendingCaches = new Map<string, CacheEntry[]>();
let cacheTimer: ReturnType<typeof setTimeout> | undefined;

export const MIRROR_QUIET_MS = 1500;

export function isMirrorReady(): boolean {
  return ready;
}

export function markMirrorReady(): void {
  ready = true;
}

function flushCaches(): void {
  cacheTimer = undefined;
  const batch = [...pendingCaches];
  pendingCaches.clear();
  for (const [userId, entries] of batch) {
    invokeHost('cache_replace', { userId, entries }).catch((error: unknown) => {
      console.error('tallo: cache mirror failed', error);
    });
  }
}

/** Queues an account's newest cache list; one quiet period is shared by all accounts. */
export function mirrorCache(userId: string, entries: CacheEntry[]): void {
  if (!isDesktop() || !ready) return;
  pendingCaches.set(userId, entries);
  clearTimeout(cacheTimer);
  cacheTimer = setTimeout(flushCaches, MIRROR_QUIET_MS);
}

/** Drops cache lists still waiting for their quiet period (sign-out clears the host). */
export function dropPendingCaches(): void {
  clearTimeout(cacheTimer);
  cacheTimer = undefined;
  pendingCaches.clear();
}

/** Sends an account's whole outbox at once: queued sales must not wait. */
export function mirrorOutbox(userId: string, list: readonly unknown[]): void {
  if (!isDesktop() || !ready) return;
  const entries = list.map((entry) => JSON.stringify(entry));
  invokeHost('outbox_replace', { userId, entries }).catch((error: unknown) => {
    console.error('tallo: outbox mirror failed', error);
  });
}
