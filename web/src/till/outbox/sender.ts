// Sends queued sales to the backend, oldest first, one at a time. Each entry keeps the
// reference it was queued with, so a resend after a lost answer records nothing twice.
import { isNetworkError } from '../../shell/network';
import { isLockedMessage, mapBackendMessage, messageOf } from '../pos/backendMessage';
import type { OutboxEntry } from '../checkout/types';

export interface OutboxStore {
  /** The list as it stands now; it may change while a run waits on the network. */
  read: () => OutboxEntry[];
  /** False when the device has no room. */
  write: (list: OutboxEntry[]) => boolean;
}

/** Sends one entry; throws (or rejects) with the backend's message on failure. */
export type SendEntry = (entry: OutboxEntry) => Promise<void>;

export interface RunResult {
  recorded: number;
  refused: number;
  /** Set when the run stopped early: no connection, or the staff session is over. */
  stopped: 'network' | 'locked' | null;
}

const waiting = (entry: OutboxEntry) => !entry.error;

/** One pass over the waiting entries, in list order. */
export async function sendWaiting(store: OutboxStore, send: SendEntry): Promise<RunResult> {
  const result: RunResult = { recorded: 0, refused: 0, stopped: null };
  const attempted = new Set<string>();
  for (;;) {
    // Read afresh each time: a Discard or a new sale may have changed the list.
    const next = store.read().find((entry) => waiting(entry) && !attempted.has(entry.ref));
    if (!next) return result;
    attempted.add(next.ref);
    try {
      await send(next);
    } catch (error) {
      const message = messageOf(error);
      if (isNetworkError(message)) return { ...result, stopped: 'network' };
      if (isLockedMessage(message)) return { ...result, stopped: 'locked' };
      const shown = mapBackendMessage(message);
      store.write(
        store.read().map((entry) => (entry.ref === next.ref ? { ...entry, error: shown } : entry)),
      );
      result.refused += 1;
      continue;
    }
    // A failed write leaves the entry queued; resending it later records nothing new.
    store.write(store.read().filter((entry) => entry.ref !== next.ref));
    result.recorded += 1;
  }
}

export interface SenderHooks {
  store: OutboxStore;
  send: SendEntry;
  /** Online, and a staff session is open. */
  ready: () => boolean;
  onRunning: (running: boolean) => void;
  /** Called once after a run that recorded at least one sale. */
  onRecorded: (count: number) => void;
}

/** Wraps runs in one guard so the timer and "Sync now" never overlap. */
export function createSender(hooks: SenderHooks): { sync: () => Promise<RunResult | null> } {
  let running = false;
  return {
    async sync() {
      if (running || !hooks.ready()) return null;
      if (!hooks.store.read().some(waiting)) return null;
      running = true;
      hooks.onRunning(true);
      try {
        const result = await sendWaiting(hooks.store, hooks.send);
        if (result.recorded > 0) hooks.onRecorded(result.recorded);
        return result;
      } finally {
        running = false;
        hooks.onRunning(false);
      }
    },
  };
}
