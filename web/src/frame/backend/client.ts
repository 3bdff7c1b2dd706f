import type { SupabaseClient } from '@supabase/supabase-js';
import { env } from '../../env';

let instance: SupabaseClient | null = null;
let loading: Promise<SupabaseClient> | null = null;
const waiting = new Set<(client: SupabaseClient) => void>();

/**
 * The one backend client of the page. Its library is fetched on first call; a missing
 * setting or a failed fetch rejects this call and the next call tries again.
 */
export function loadBackendClient(): Promise<SupabaseClient> {
  if (instance) return Promise.resolve(instance);
  loading ??= import('./createClient')
    .then(({ createBackendClient }) => {
      instance ??= createBackendClient({
        url: env.supabaseUrl,
        publishableKey: env.supabasePublishableKey,
      });
      const created = instance;
      for (const listener of [...waiting]) listener(created);
      waiting.clear();
      return created;
    })
    .finally(() => {
      loading = null;
    });
  return loading;
}

/**
 * Calls `listener` with the client once it exists (at once when it already does),
 * without fetching it. The result cancels a call that has not happened yet.
 */
export function onBackendClient(listener: (client: SupabaseClient) => void): () => void {
  if (instance) {
    listener(instance);
    return () => {};
  }
  const entry = (client: SupabaseClient) => listener(client);
  waiting.add(entry);
  return () => {
    waiting.delete(entry);
  };
}

/**
 * The loaded client for code that runs only after `loadBackendClient` has settled: the
 * signed-in routes load it in their guard, the sign-in page before it sends anything.
 */
export const backendClient: SupabaseClient = new Proxy({} as SupabaseClient, {
  get(_target, property) {
    if (!instance) throw new Error('The backend client was used before it was loaded.');
    const value: unknown = Reflect.get(instance, property, instance);
    return typeof value === 'function' ? value.bind(instance) : value;
  },
});
