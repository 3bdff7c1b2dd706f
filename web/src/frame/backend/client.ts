import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { env } from '../../env';
import { createRequestWrapper } from './requestWrapper';

export interface BackendSettings {
  url: string;
  publishableKey: string;
}

/** The failure message when a required build-time setting is empty, or null. */
export function missingSettingsMessage(settings: BackendSettings): string | null {
  const missing = [
    settings.url ? null : 'SUPABASE_URL',
    settings.publishableKey ? null : 'SUPABASE_PUBLISHABLE_KEY',
  ].filter((name) => name !== null);
  if (missing.length === 0) return null;
  return `Missing Supabase environment variable(s): ${missing.join(', ')}.`;
}

/** Builds a backend client; throws the missing-settings message when one is empty. */
export function createBackendClient(
  settings: BackendSettings,
  send: typeof fetch = (...args) => fetch(...args),
): SupabaseClient {
  const missing = missingSettingsMessage(settings);
  if (missing) {
    console.error(`[Supabase] ${missing}`);
    throw new Error(missing);
  }
  return createClient(settings.url, settings.publishableKey, {
    auth: { persistSession: true, autoRefreshToken: true },
    global: { fetch: createRequestWrapper(settings.publishableKey, send) },
  });
}

let instance: SupabaseClient | null = null;

function sharedClient(): SupabaseClient {
  instance ??= createBackendClient({
    url: env.supabaseUrl,
    publishableKey: env.supabasePublishableKey,
  });
  return instance;
}

/**
 * The one backend client of the page, created the first time any of its parts is
 * touched. A missing setting fails that use and the next use tries again.
 */
export const backendClient: SupabaseClient = new Proxy({} as SupabaseClient, {
  get(_target, property) {
    const client = sharedClient();
    const value: unknown = Reflect.get(client, property, client);
    return typeof value === 'function' ? value.bind(client) : value;
  },
});
