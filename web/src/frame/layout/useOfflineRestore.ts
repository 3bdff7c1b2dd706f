import { useEffect, useState } from 'react';
import { isDesktop } from '../../shell/host';
import { restorePersistedCaches } from '../../shell/restore';

/** False inside the host until the offline caches are back from its local store. */
export function useOfflineRestore(): boolean {
  const [ready, setReady] = useState(() => !isDesktop());
  useEffect(() => {
    if (ready) return undefined;
    let live = true;
    void restorePersistedCaches().then(() => {
      if (live) setReady(true);
    });
    return () => {
      live = false;
    };
  }, [ready]);
  return ready;
}
