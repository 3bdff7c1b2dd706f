// When the PIN screen sends what was typed. The keypad has no confirm key, and PINs
// are 4 to 8 digits long (the owner's first PIN has exactly 4), so:
//  - 8 digits are sent at once: nothing longer exists;
//  - from 4 digits on, the PIN is sent once typing settles: after twice the longest
//    pause the person made between digits so far, at least 0.6 s and at most 1.5 s.
//    A 4-digit PIN opens the moment the fingers stop; a longer one typed at the same
//    pace is never cut short, and a slow typist gets a longer wait;
//  - Enter on a keyboard sends at once.
// Under 4 digits nothing is sent.

export const PIN_MIN = 4;
export const PIN_MAX = 8;
export const SETTLE_MIN_MS = 600;
export const SETTLE_MAX_MS = 1500;

/**
 * Milliseconds to wait before sending `length` digits typed at the given times (one
 * per digit, in order); 0 sends now, null waits for more digits.
 */
export function submitDelay(length: number, typedAt: readonly number[]): number | null {
  if (length >= PIN_MAX) return 0;
  if (length < PIN_MIN) return null;
  let longestGap = 0;
  for (let i = 1; i < typedAt.length; i += 1) {
    longestGap = Math.max(longestGap, typedAt[i] - typedAt[i - 1]);
  }
  return Math.min(SETTLE_MAX_MS, Math.max(SETTLE_MIN_MS, 2 * longestGap));
}
