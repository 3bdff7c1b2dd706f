import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * Guards an action against double presses: a call is ignored while the action runs and for
 * `pause` milliseconds after it ends, successfully or not. An ignored call resolves to undefined.
 */
export function useOnce<A extends unknown[], R>(
  action: (...args: A) => R | Promise<R>,
  pause = 1200,
) {
  const [running, setRunning] = useState(false);
  const busy = useRef(false);
  const finishedAt = useRef(Number.NEGATIVE_INFINITY);
  const latest = useRef(action);
  useEffect(() => {
    latest.current = action;
  }, [action]);

  const run = useCallback(
    async (...args: A): Promise<R | undefined> => {
      if (busy.current || Date.now() - finishedAt.current < pause) return undefined;
      busy.current = true;
      setRunning(true);
      try {
        return await latest.current(...args);
      } finally {
        finishedAt.current = Date.now();
        busy.current = false;
        setRunning(false);
      }
    },
    [pause],
  );

  return { run, running };
}
