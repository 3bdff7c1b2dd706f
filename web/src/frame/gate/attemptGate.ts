// A per-device record of failed attempts that blocks further tries for a growing time.
// It only slows guessing on this device; the backend keeps its own limits.

export interface GateRecord {
  /** Failures counted so far, at most 30. */
  fails: number;
  /** No new attempt before this time (ms since 1970); 0 when not blocked. */
  blockedUntil: number;
}

export interface GatePolicy {
  /** Delay after the first counted failure; it doubles with each further one. */
  base: number;
  /** The longest delay one failure can order. */
  max: number;
}

/** Sign-in, sign-up and reset requests: 5 s, 10 s, 20 s … up to 5 minutes. */
export const signInPolicy: GatePolicy = { base: 5000, max: 300000 };

/** The till's PIN keypad: 1.5 s, 3 s, 6 s, 12 s, then 15 s. */
export const pinPolicy: GatePolicy = { base: 1500, max: 15000 };

const MAX_FAILS = 30;
/** No block is longer than a day, whatever a stored record or a server asks for. */
export const MAX_BLOCK_MS = 86400000;
const STORAGE_PREFIX = 'tallo-gate-';

function storageKey(key: string): string {
  return STORAGE_PREFIX + key;
}

function positive(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

function readRecord(key: string): GateRecord {
  try {
    const raw = globalThis.localStorage?.getItem(storageKey(key));
    if (!raw) return { fails: 0, blockedUntil: 0 };
    const parsed = JSON.parse(raw) as Partial<Record<keyof GateRecord, unknown>> | null;
    return {
      fails: Math.min(MAX_FAILS, Math.floor(positive(parsed?.fails))),
      blockedUntil: positive(parsed?.blockedUntil),
    };
  } catch {
    return { fails: 0, blockedUntil: 0 };
  }
}

function writeRecord(key: string, record: GateRecord): void {
  try {
    globalThis.localStorage?.setItem(storageKey(key), JSON.stringify(record));
  } catch {
    // Without storage the gate cannot remember; the attempt itself still goes ahead.
  }
}

function clampBlock(ms: number): number {
  return Math.min(Math.max(Number.isFinite(ms) ? ms : 0, 0), MAX_BLOCK_MS);
}

/** Milliseconds the key is still blocked at `now`, never above a day. */
export function gateRemaining(key: string, now: number = Date.now()): number {
  const { blockedUntil } = readRecord(key);
  return Math.max(0, Math.min(blockedUntil - now, MAX_BLOCK_MS));
}

/**
 * Counts a failure and blocks the key. A `blockedUntil` in the options is a block
 * ordered by the server and replaces the policy's delay.
 */
export function gateFail(
  key: string,
  policy: GatePolicy,
  options: { now?: number; blockedUntil?: number } = {},
): GateRecord {
  const record = readRecord(key);
  const now = options.now ?? Date.now();
  const fails = Math.min(record.fails + 1, MAX_FAILS);
  const delay =
    options.blockedUntil !== undefined
      ? Math.max(options.blockedUntil - now, 0)
      : Math.min(policy.max, policy.base * 2 ** (fails - 1));
  const next: GateRecord = {
    fails,
    blockedUntil: Math.max(record.blockedUntil, now + clampBlock(delay)),
  };
  writeRecord(key, next);
  return next;
}

/** Blocks the key for `ms` without counting a failure; an existing longer block stays. */
export function gateBlock(key: string, ms: number, now: number = Date.now()): GateRecord {
  const record = readRecord(key);
  const next: GateRecord = {
    fails: record.fails,
    blockedUntil: Math.max(record.blockedUntil, now + clampBlock(ms)),
  };
  writeRecord(key, next);
  return next;
}

/** Forgets the key's failures and block. */
export function gateClear(key: string): void {
  try {
    globalThis.localStorage?.removeItem(storageKey(key));
  } catch {
    // Nothing could have been stored either.
  }
}

/** A wait as people read it: "45s" below a minute, "4:05" from a minute on. */
export function formatWait(ms: number): string {
  const seconds = Math.max(0, Math.ceil((Number.isFinite(ms) ? ms : 0) / 1000));
  if (seconds < 60) return `${seconds}s`;
  const minutes = Math.floor(seconds / 60);
  return `${minutes}:${String(seconds % 60).padStart(2, '0')}`;
}
