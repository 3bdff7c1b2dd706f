import { useCallback, useEffect, useState } from 'react';

const WAIT_MS = 60_000;
const TICK_MS = 1000;

/** The 60-second refusal after a code was sent, counted down every second. */
export function useResendWait() {
  const [until, setUntil] = useState(0);
  const [sentOnce, setSentOnce] = useState(false);
  const [now, setNow] = useState(() => Date.now());

  useEffect(() => {
    if (until <= now) return undefined;
    const timer = setTimeout(() => setNow(Date.now()), Math.min(TICK_MS, until - now));
    return () => clearTimeout(timer);
  }, [until, now]);

  const start = useCallback(() => {
    const at = Date.now();
    setNow(at);
    setUntil(at + WAIT_MS);
    setSentOnce(true);
  }, []);

  const left = Math.max(0, until - now);
  return { waiting: left > 0, secondsLeft: Math.ceil(left / 1000), sentOnce, start };
}
