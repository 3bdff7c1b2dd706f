// The supabase-js library is not part of the first screen: this module is fetched
// the first time the page needs the backend (see client.ts).
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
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
