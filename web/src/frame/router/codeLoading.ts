// A till that was updated while open asks for code files that are gone; one reload
// fetches the new ones. A broken release must not turn that into a reload loop.

const CODE_LOADING_FAILURE =
  /dynamically imported module|module script failed|chunkloaderror|loading chunk \S+ failed/i;
const STAMP_KEY = 'tallo:stale-module-reload';
const QUIET_MS = 60_000;

export function isCodeLoadingFailure(error: unknown): boolean {
  const message =
    error instanceof Error
      ? `${error.name}: ${error.message}`
      : typeof error === 'object' && error !== null && 'message' in error
        ? String((error as { message: unknown }).message)
        : String(error);
  return CODE_LOADING_FAILURE.test(message);
}

function lastReload(): number {
  try {
    return Number(globalThis.sessionStorage?.getItem(STAMP_KEY)) || 0;
  } catch {
    return 0;
  }
}

function stampReload(now: number): void {
  try {
    globalThis.sessionStorage?.setItem(STAMP_KEY, String(now));
  } catch {
    // Reloading without the stamp is still better than a page that cannot load.
  }
}

/**
 * Reloads the page unless an automatic reload happened less than a minute ago.
 * Returns whether it reloaded.
 */
export function guardedReload(reload: () => void = () => window.location.reload()): boolean {
  const now = Date.now();
  const last = lastReload();
  if (last > 0 && now - last < QUIET_MS && now >= last) return false;
  stampReload(now);
  reload();
  return true;
}

/** A reload the user asked for: stamped like the automatic one, never refused. */
export function reloadNow(reload: () => void = () => window.location.reload()): void {
  stampReload(Date.now());
  reload();
}
