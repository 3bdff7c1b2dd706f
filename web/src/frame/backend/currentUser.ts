import type { SupabaseClient } from '@supabase/supabase-js';
import { isNetworkError } from '../../shell/network';
import { storedAccountUserId } from '../setup/accountSession';
import { loadBackendClient } from './client';

type Auth = Pick<SupabaseClient['auth'], 'getClaims' | 'getSession'>;

const CACHE_MS = 20000;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    return String((error as { message: unknown }).message);
  }
  return String(error);
}

async function storedSessionUserId(auth: Auth): Promise<string | null> {
  try {
    const { data } = await auth.getSession();
    return data.session?.user?.id || null;
  } catch {
    return null;
  }
}

async function lookUp(auth: Auth): Promise<string | null> {
  let failure: unknown;
  try {
    const { data, error } = await auth.getClaims();
    const sub = data?.claims?.sub;
    if (!error && typeof sub === 'string' && sub !== '') return sub;
    failure = error;
  } catch (error) {
    failure = error ?? new Error('claims lookup failed');
  }
  // A till that lost its connection keeps working with the session it holds;
  // any other refusal means signed out.
  if (failure && !isNetworkError(messageOf(failure))) return null;
  return storedSessionUserId(auth);
}

// A mail link brings its session in the address; only the auth client can read it.
const LINK_SESSION = /[#&?](access_token|refresh_token|code|error_description)=/;

/** Whether this device may be signed in: a stored session, or one arriving by a link. */
export function maybeSignedIn(): boolean {
  if (typeof window !== 'undefined' && LINK_SESSION.test(window.location.href)) return true;
  return storedAccountUserId() !== null;
}

/**
 * The signed-in account's user id, cached for 20 s, with one lookup at a time. Without
 * any session to check the answer is null at once, and the auth client is not fetched:
 * the sign-in screen does not wait for it.
 */
export function createCurrentUser(
  auth: () => Promise<Auth>,
  now: () => number = Date.now,
  maybeSignedInNow: () => boolean = maybeSignedIn,
) {
  let found: { id: string; at: number } | null = null;
  let inFlight: Promise<string | null> | null = null;
  // Bumped by every session change, so an answer about the previous session is not kept.
  let generation = 0;

  async function currentUserId(): Promise<string | null> {
    if (found && now() - found.at < CACHE_MS) return found.id;
    if (inFlight) return inFlight;
    if (!maybeSignedInNow()) return null;
    const started = generation;
    // Started on a later tick so the in-flight marker is set before it can clear.
    const lookup: Promise<string | null> = Promise.resolve()
      .then(auth)
      .then(lookUp)
      .then((id) => {
        if (id && started === generation) found = { id, at: now() };
        return id;
      })
      .finally(() => {
        if (inFlight === lookup) inFlight = null;
      });
    inFlight = lookup;
    return lookup;
  }

  function forgetCurrentUser(): void {
    generation += 1;
    found = null;
    inFlight = null;
  }

  return { currentUserId, forgetCurrentUser };
}

const shared = createCurrentUser(async () => (await loadBackendClient()).auth);

/** The id of the signed-in account, or null; answers offline from the stored session. */
export const currentUserId = shared.currentUserId;

/** Drops the cached id; called on every account-session event. */
export const forgetCurrentUser = shared.forgetCurrentUser;
