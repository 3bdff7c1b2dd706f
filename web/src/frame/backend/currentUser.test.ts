// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

// The shared client reads the build settings on first use; here they start empty.
const settings = vi.hoisted(() => ({ supabaseUrl: '', supabasePublishableKey: '' }));
vi.mock('../../env', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../env')>();
  return { ...actual, env: settings };
});

const { backendClient, loadBackendClient } = await import('./client');
const { createCurrentUser: createWith, maybeSignedIn } = await import('./currentUser');

// A device that holds a session, unless a case says otherwise.
const createCurrentUser = (
  auth: Parameters<typeof createWith>[0],
  now?: () => number,
  maybe: () => boolean = () => true,
) => createWith(auth, now, maybe);

type Claims = { data: { claims: { sub?: string } } | null; error: { message: string } | null };

function fakeAuth(claims: () => Promise<Claims>, storedUserId: string | null = 'stored-user') {
  const auth = {
    getClaims: vi.fn(claims),
    getSession: vi.fn(async () => ({
      data: { session: storedUserId ? { user: { id: storedUserId } } : null },
      error: null,
    })),
  };
  return auth;
}

const signedIn = (sub: string) => async (): Promise<Claims> => ({
  data: { claims: { sub } },
  error: null,
});

afterEach(() => vi.restoreAllMocks());

describe('currentUserId', () => {
  it('asks the service once within 20 s, and again after 20 s or a session event', async () => {
    let now = 1_000_000;
    const auth = fakeAuth(signedIn('u1'));
    const { currentUserId, forgetCurrentUser } = createCurrentUser(
      () => auth as never,
      () => now,
    );

    expect(await currentUserId()).toBe('u1');
    now += 19_999;
    expect(await currentUserId()).toBe('u1');
    expect(auth.getClaims).toHaveBeenCalledTimes(1);
    now += 1;
    await currentUserId();
    expect(auth.getClaims).toHaveBeenCalledTimes(2);
    forgetCurrentUser();
    await currentUserId();
    expect(auth.getClaims).toHaveBeenCalledTimes(3);
  });

  it('shares one lookup between concurrent callers', async () => {
    let answer!: (claims: Claims) => void;
    const auth = fakeAuth(() => new Promise<Claims>((resolve) => (answer = resolve)));
    const { currentUserId } = createCurrentUser(() => auth as never);
    const calls = [currentUserId(), currentUserId(), currentUserId()];
    await Promise.resolve();
    await Promise.resolve();
    answer({ data: { claims: { sub: 'u1' } }, error: null });
    expect(await Promise.all(calls)).toEqual(['u1', 'u1', 'u1']);
    expect(auth.getClaims).toHaveBeenCalledTimes(1);
  });

  it('does not keep an answer about a session that changed while it was asked', async () => {
    let answer!: (claims: Claims) => void;
    const auth = fakeAuth(() => new Promise<Claims>((resolve) => (answer = resolve)));
    const { currentUserId, forgetCurrentUser } = createCurrentUser(() => auth as never);
    const before = currentUserId();
    await Promise.resolve();
    await Promise.resolve();
    forgetCurrentUser();
    answer({ data: { claims: { sub: 'old' } }, error: null });
    expect(await before).toBe('old');
    auth.getClaims.mockImplementation(signedIn('new'));
    expect(await currentUserId()).toBe('new');
  });

  it.each([
    [
      'a network failure',
      async (): Promise<Claims> => ({ data: null, error: { message: 'Failed to fetch' } }),
      'stored-user',
    ],
    [
      'a thrown network failure',
      () => Promise.reject(new TypeError('fetch failed')),
      'stored-user',
    ],
    [
      'no claims and no error',
      async (): Promise<Claims> => ({ data: null, error: null }),
      'stored-user',
    ],
    [
      'a revoked session',
      async (): Promise<Claims> => ({ data: null, error: { message: 'Session not found' } }),
      null,
    ],
    ['an invalid token', () => Promise.reject(new Error('Invalid JWT signature')), null],
  ])('with %s answers from the right source', async (_name, claims, expected) => {
    const { currentUserId } = createCurrentUser(() => fakeAuth(claims) as never);
    expect(await currentUserId()).toBe(expected);
  });

  it('answers nothing offline when no session is stored', async () => {
    const auth = fakeAuth(
      async () => ({ data: null, error: { message: 'Failed to fetch' } }),
      null,
    );
    const { currentUserId } = createCurrentUser(() => auth as never);
    expect(await currentUserId()).toBeNull();
  });
});

describe('without a session to check', () => {
  it('answers null at once and never fetches the auth client', async () => {
    const auth = vi.fn();
    const { currentUserId } = createCurrentUser(auth, undefined, () => false);
    expect(await currentUserId()).toBeNull();
    expect(auth).not.toHaveBeenCalled();
  });

  it.each([
    ['nothing stored', '/app', null, false],
    ['a stored session', '/app', { user: { id: 'u1' } }, true],
    ['a stored entry without a user', '/app', { access_token: 'x' }, false],
    ['a session arriving in a reset link', '/auth#access_token=a&type=recovery', null, true],
    ['a refused mail link', '/auth#error_description=Expired', null, true],
    ['a sign-in code in the query', '/app?code=abc', null, true],
  ])('with %s', (_name, address, stored, expected) => {
    window.history.replaceState(null, '', address);
    if (stored) localStorage.setItem('sb-127-auth-token', JSON.stringify(stored));
    expect(maybeSignedIn()).toBe(expected);
    localStorage.clear();
    window.history.replaceState(null, '', '/');
  });
});

describe('shared backend client', () => {
  it('fails each load while a setting is missing and is created once both are set', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const message =
      'Missing Supabase environment variable(s): SUPABASE_URL, SUPABASE_PUBLISHABLE_KEY.';
    await expect(loadBackendClient()).rejects.toThrow(message);
    await expect(loadBackendClient()).rejects.toThrow(message);
    expect(errors).toHaveBeenCalledTimes(2);
    expect(() => backendClient.auth).toThrow('used before it was loaded');

    settings.supabaseUrl = 'http://127.0.0.1:54321';
    settings.supabasePublishableKey = 'sb_publishable_test';
    const client = await loadBackendClient();
    expect(await loadBackendClient()).toBe(client);
    expect(typeof backendClient.auth.getClaims).toBe('function');
    expect(backendClient.auth).toBe(client.auth);
  });
});
