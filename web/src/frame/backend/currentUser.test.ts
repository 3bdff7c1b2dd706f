// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

// The shared client reads the build settings on first use; here they start empty.
const settings = vi.hoisted(() => ({ supabaseUrl: '', supabasePublishableKey: '' }));
vi.mock('../../env', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../env')>();
  return { ...actual, env: settings };
});

const { backendClient } = await import('./client');
const { createCurrentUser } = await import('./currentUser');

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

describe('shared backend client', () => {
  it('fails each use while a setting is missing and is created once both are set', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const message =
      'Missing Supabase environment variable(s): SUPABASE_URL, SUPABASE_PUBLISHABLE_KEY.';
    expect(() => backendClient.from('items')).toThrow(message);
    expect(() => backendClient.auth).toThrow(message);
    expect(errors).toHaveBeenCalledTimes(2);

    settings.supabaseUrl = 'http://127.0.0.1:54321';
    settings.supabasePublishableKey = 'sb_publishable_test';
    const auth = backendClient.auth;
    expect(typeof auth.getClaims).toBe('function');
    expect(backendClient.auth).toBe(auth);
  });
});
