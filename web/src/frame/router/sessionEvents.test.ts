// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AuthChangeEvent } from '@supabase/supabase-js';
import { QueryClient } from '@tanstack/react-query';
import { onSessionEvent } from './sessionEvents';

afterEach(() => localStorage.clear());

async function after(event: AuthChangeEvent) {
  const client = new QueryClient();
  client.setQueryData(['business', 'u1'], { id: 'b1' });
  localStorage.setItem('tallo-cache-u1', '{"v":2,"q":[]}');
  localStorage.setItem('tallo-offline-u1', '[]');
  const guards = { invalidate: vi.fn(async () => undefined) };
  await onSessionEvent(event, guards, client);
  return {
    guardsRan: guards.invalidate.mock.calls.length > 0,
    cached: client.getQueryData(['business', 'u1']) !== undefined,
    stale: client.getQueryState(['business', 'u1'])?.isInvalidated ?? null,
    offlineCache: localStorage.getItem('tallo-cache-u1') !== null,
    outbox: localStorage.getItem('tallo-offline-u1') !== null,
  };
}

describe('onSessionEvent', () => {
  it.each([
    ['SIGNED_OUT', { guardsRan: true, cached: false, stale: null, offlineCache: false }],
    ['SIGNED_IN', { guardsRan: true, cached: true, stale: true, offlineCache: true }],
    ['USER_UPDATED', { guardsRan: true, cached: true, stale: true, offlineCache: true }],
    ['TOKEN_REFRESHED', { guardsRan: false, cached: true, stale: false, offlineCache: true }],
    ['PASSWORD_RECOVERY', { guardsRan: false, cached: true, stale: false, offlineCache: true }],
  ] as const)('%s', async (event, expected) => {
    // Unsent sales are never dropped by a session change.
    expect(await after(event)).toEqual({ ...expected, outbox: true });
  });
});
