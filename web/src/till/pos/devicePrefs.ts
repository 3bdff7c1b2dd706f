// What this device remembers per account: the store chosen last and the auto-lock wait.
// Storage failures are ignored; the defaults then hold for this page.

const storeKey = (userId: string) => `pos-store-${userId}`;
const autoLockKey = (userId: string) => `pos-autolock-${userId}`;

export const DEFAULT_AUTO_LOCK_MINUTES = 5;
const MAX_AUTO_LOCK_MINUTES = 240;

export function readChosenStore(userId: string): string | null {
  try {
    return localStorage.getItem(storeKey(userId)) || null;
  } catch {
    return null;
  }
}

export function writeChosenStore(userId: string, storeId: string): void {
  try {
    localStorage.setItem(storeKey(userId), storeId);
  } catch {
    // Remembered for this page only.
  }
}

export function readAutoLockMinutes(userId: string): number {
  try {
    const raw = localStorage.getItem(autoLockKey(userId));
    const minutes = raw === null || raw.trim() === '' ? NaN : Number(raw);
    return Number.isFinite(minutes) && minutes >= 0 ? minutes : DEFAULT_AUTO_LOCK_MINUTES;
  } catch {
    return DEFAULT_AUTO_LOCK_MINUTES;
  }
}

/** Whole minutes from 0 (never) to 240. */
export function clampAutoLockMinutes(minutes: number): number {
  const rounded = Math.round(Number.isFinite(minutes) ? minutes : DEFAULT_AUTO_LOCK_MINUTES);
  return Math.min(MAX_AUTO_LOCK_MINUTES, Math.max(0, rounded));
}

export function writeAutoLockMinutes(userId: string, minutes: number): void {
  try {
    localStorage.setItem(autoLockKey(userId), String(minutes));
  } catch {
    // Remembered for this page only.
  }
}
