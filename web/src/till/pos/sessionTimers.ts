// The two timers that end a staff session without anyone pressing a button.

/** setTimeout's longest wait; a later end is reached in several steps. */
export const MAX_TIMER_MS = 2_147_483_647;

/**
 * Calls `expire` when `expiresAt` passes, or `endNow` at once when it already has.
 * Returns the function that stops the wait.
 */
export function watchExpiry(
  expiresAt: string,
  expire: () => void,
  endNow: () => void,
  now: () => number = Date.now,
): () => void {
  const end = Date.parse(expiresAt);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const arm = () => {
    const left = end - now();
    if (left > 0) timer = setTimeout(arm, Math.min(left, MAX_TIMER_MS));
    else expire();
  };
  if (!(end > now())) endNow();
  else arm();
  return () => clearTimeout(timer);
}

export const AUTO_LOCK_EVENTS = ['keydown', 'click', 'touchstart', 'mousemove'] as const;

/**
 * Locks after `minutes` without input anywhere in the window. While `paused()` holds
 * (the outbox is sending), a wait that runs out simply starts again.
 */
export function watchInactivity(
  target: Pick<Window, 'addEventListener' | 'removeEventListener'>,
  minutes: number,
  paused: () => boolean,
  lock: () => void,
): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const restart = () => {
    clearTimeout(timer);
    timer = setTimeout(() => (paused() ? restart() : lock()), minutes * 60_000);
  };
  for (const name of AUTO_LOCK_EVENTS) target.addEventListener(name, restart, { passive: true });
  restart();
  return () => {
    clearTimeout(timer);
    for (const name of AUTO_LOCK_EVENTS) target.removeEventListener(name, restart);
  };
}
