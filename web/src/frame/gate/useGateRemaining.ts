import { useCallback, useEffect, useState } from 'react';
import { gateRemaining } from './attemptGate';

/**
 * The time `key` is still blocked, read again when the key changes and every
 * `intervalMs` while it is above 0. `refresh` re-reads it after a failure was counted.
 * An empty key is never blocked.
 */
export function useGateRemaining(key: string, intervalMs = 1000) {
  const read = useCallback(() => (key ? gateRemaining(key) : 0), [key]);
  const [state, setState] = useState(() => ({ key, remaining: read(), tick: 0 }));
  // A new key is read during render, so the control never shows the previous key's wait.
  if (state.key !== key) setState({ key, remaining: read(), tick: state.tick + 1 });
  const remaining = state.key === key ? state.remaining : read();

  const refresh = useCallback(
    () => setState((old) => ({ key, remaining: read(), tick: old.tick + 1 })),
    [key, read],
  );

  useEffect(() => {
    if (state.remaining <= 0) return undefined;
    // Never later than the moment the block ends, so the control frees up on time.
    const timer = setTimeout(refresh, Math.min(intervalMs, state.remaining));
    return () => clearTimeout(timer);
  }, [state, refresh, intervalMs]);

  return { remaining, refresh };
}
