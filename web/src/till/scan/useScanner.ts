import { useEffect, useRef } from 'react';
import { QUIET_MS, WedgeDetector } from './wedge';

function isField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || target.isContentEditable;
}

/**
 * Listens for a keyboard-wedge scanner on the whole window while `enabled`. The handler
 * answers whether it took the code; a taken code's terminating key does nothing else.
 */
export function useScanner(handler: (code: string) => boolean, enabled: boolean): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  }, [handler]);

  useEffect(() => {
    if (!enabled) return;
    const detector = new WedgeDetector();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onKey = (event: KeyboardEvent) => {
      clearTimeout(timer);
      const code = detector.press(
        {
          key: event.key,
          inField: isField(event.target),
          modifier: event.ctrlKey || event.metaKey || event.altKey,
        },
        performance.now(),
      );
      if (code) {
        if (latest.current(code)) event.preventDefault();
        return;
      }
      timer = setTimeout(() => {
        const quietCode = detector.quiet(performance.now());
        if (quietCode) latest.current(quietCode);
      }, QUIET_MS);
    };
    window.addEventListener('keydown', onKey);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('keydown', onKey);
    };
  }, [enabled]);
}
