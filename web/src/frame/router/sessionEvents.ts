import type { AuthChangeEvent } from '@supabase/supabase-js';
import type { QueryClient } from '@tanstack/react-query';
import { clearPersistedCaches } from '../../shell/queryCache';
import { onBackendClient } from '../backend/client';
import { forgetCurrentUser } from '../backend/currentUser';

interface Guards {
  /** Runs the current route's guards again. */
  invalidate: () => Promise<unknown>;
}

const RECHECK: ReadonlySet<AuthChangeEvent> = new Set(['SIGNED_IN', 'SIGNED_OUT', 'USER_UPDATED']);

/** What the page does after the account session changed (the user id is already forgotten). */
export async function onSessionEvent(
  event: AuthChangeEvent,
  guards: Guards,
  queryClient: QueryClient,
): Promise<void> {
  if (!RECHECK.has(event)) return;
  await guards.invalidate();
  if (event === 'SIGNED_OUT') {
    queryClient.clear();
    clearPersistedCaches();
  } else {
    await queryClient.invalidateQueries();
  }
}

/**
 * Follows the account session for the life of the page, from the moment the backend
 * client exists (no session can change before); returns the unsubscribe.
 */
export function followSessionEvents(guards: Guards, queryClient: QueryClient): () => void {
  let unsubscribe = () => {};
  const cancel = onBackendClient((client) => {
    const { data } = client.auth.onAuthStateChange((event) => {
      // At once, so a navigation right after sign-in or sign-out never sees the old id.
      forgetCurrentUser();
      // The auth client holds its lock while it reports; guards that ask it for the
      // user must run after the report has returned.
      setTimeout(() => void onSessionEvent(event, guards, queryClient), 0);
    });
    unsubscribe = () => data.subscription.unsubscribe();
  });
  return () => {
    cancel();
    unsubscribe();
  };
}
