// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBackendClient } from './createClient';
import { createRequestWrapper } from './requestWrapper';
import { staffSessionKey } from './staffSession';

const base64url = (text: string) =>
  btoa(String.fromCharCode(...new TextEncoder().encode(text)))
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
    .replace(/=+$/, '');
const jwt = (claims: object) =>
  `${base64url('{"alg":"HS256","typ":"JWT"}')}.${base64url(JSON.stringify(claims))}.c2ln`;

const KEY = jwt({ role: 'anon', iss: 'tallo' });
const A = 'a1111111-1111-4111-8111-111111111111';
const B = 'b2222222-2222-4222-8222-222222222222';
const TOKEN_A = '0f8fad5b-d9cb-469f-a165-70867728950e';
const TOKEN_B = '7C9E6679-7425-40DE-944B-E07FC1F90AE7';
const SECOND = 1000;

function staff(userId: string, token: string, expiresInMs?: number) {
  const record: Record<string, unknown> = { token, id: 's1', name: 'Chikondi', owner: false };
  if (expiresInMs !== undefined)
    record.expires_at = new Date(Date.now() + expiresInMs).toISOString();
  localStorage.setItem(staffSessionKey(userId), JSON.stringify(record));
}

function capture() {
  const sent: { url: string; headers: Headers; method: string }[] = [];
  const send = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = input instanceof Request ? input.url : String(input);
    sent.push({ url, headers: new Headers(init?.headers), method: init?.method ?? 'GET' });
    return new Response('[]', { status: 200, headers: { 'content-type': 'application/json' } });
  });
  return { sent, send: send as unknown as typeof fetch };
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('request wrapper', () => {
  // A sub of 3 characters makes a payload whose base64url length is not a multiple of 4.
  const odd = 'abc';
  it.each([
    [
      'a valid record of the signing account',
      () => staff(A, TOKEN_A),
      `Bearer ${jwt({ sub: A })}`,
      TOKEN_A,
    ],
    ['a record without expiry', () => staff(A, TOKEN_A), `Bearer ${jwt({ sub: A })}`, TOKEN_A],
    [
      'a record expiring in a minute',
      () => staff(A, TOKEN_A, 60 * SECOND),
      `Bearer ${jwt({ sub: A })}`,
      TOKEN_A,
    ],
    [
      'a record expired a second ago',
      () => staff(A, TOKEN_A, -SECOND),
      `Bearer ${jwt({ sub: A })}`,
      null,
    ],
    [
      'a record whose token is not a UUID',
      () => staff(A, TOKEN_A.slice(0, 8)),
      `Bearer ${jwt({ sub: A })}`,
      null,
    ],
    [
      'a record that is not JSON',
      () => localStorage.setItem(staffSessionKey(A), '{'),
      `Bearer ${jwt({ sub: A })}`,
      null,
    ],
    [
      'a lower-case scheme and two spaces',
      () => staff(A, TOKEN_A),
      `bearer  ${jwt({ sub: A })}`,
      TOKEN_A,
    ],
    ['a token containing a space', () => staff(A, TOKEN_A), `Bearer ${jwt({ sub: A })} x`, null],
    [
      'a token of two parts',
      () => staff(A, TOKEN_A),
      `Bearer ${jwt({ sub: A }).split('.').slice(0, 2).join('.')}`,
      null,
    ],
    [
      'a payload needing padding',
      () => staff(odd, TOKEN_A),
      `Bearer ${jwt({ sub: odd })}`,
      TOKEN_A,
    ],
    ['an empty sub', () => staff('', TOKEN_A), `Bearer ${jwt({ sub: '' })}`, null],
    ['the publishable key as bearer', () => staff(A, TOKEN_A), `Bearer ${KEY}`, null],
    ['no Authorization header', () => staff(A, TOKEN_A), null, null],
    [
      "account B's request with only A's record",
      () => staff(A, TOKEN_A),
      `Bearer ${jwt({ sub: B })}`,
      null,
    ],
    [
      "account B's request with both records",
      () => (staff(A, TOKEN_A), staff(B, TOKEN_B)),
      `Bearer ${jwt({ sub: B })}`,
      TOKEN_B,
    ],
  ])('with %s sends the expected staff header', async (_name, arrange, authorization, expected) => {
    arrange();
    const { sent, send } = capture();
    const headers: Record<string, string> = { 'x-tallo-session': 'stale-from-caller' };
    if (authorization) headers.Authorization = authorization;
    await createRequestWrapper(KEY, send)('http://127.0.0.1:54321/rest/v1/items', { headers });
    expect(sent[0].headers.get('x-tallo-session')).toBe(expected);
    expect(sent[0].headers.get('apikey')).toBe(KEY);
    expect(sent[0].headers.get('authorization')).toBe(authorization);
  });

  it.each([
    ['an opaque key sent as bearer', 'sb_publishable_abc123', 'Bearer sb_publishable_abc123', null],
    [
      'an opaque key beside a user token',
      'sb_publishable_abc123',
      `Bearer ${jwt({ sub: A })}`,
      `Bearer ${jwt({ sub: A })}`,
    ],
    ['a JWT key sent as bearer', KEY, `Bearer ${KEY}`, `Bearer ${KEY}`],
  ])('with %s keeps the right Authorization', async (_name, key, authorization, expected) => {
    const { sent, send } = capture();
    await createRequestWrapper(key, send)('http://127.0.0.1:54321/auth/v1/token', {
      method: 'POST',
      headers: { Authorization: authorization, apikey: 'caller-value' },
    });
    expect(sent[0].headers.get('authorization')).toBe(expected);
    expect(sent[0].headers.get('apikey')).toBe(key);
    expect(sent[0].method).toBe('POST');
  });

  it("merges a request object's headers under the call's own", async () => {
    staff(A, TOKEN_A);
    const { sent, send } = capture();
    const request = new Request('http://127.0.0.1:54321/rest/v1/items', {
      headers: {
        Authorization: `Bearer ${jwt({ sub: A })}`,
        prefer: 'count=exact',
        accept: 'text/csv',
      },
    });
    await createRequestWrapper(KEY, send)(request, { headers: { accept: 'application/json' } });
    expect(sent[0].headers.get('prefer')).toBe('count=exact');
    expect(sent[0].headers.get('accept')).toBe('application/json');
    expect(sent[0].headers.get('x-tallo-session')).toBe(TOKEN_A);
  });
});

describe('backend client', () => {
  const settings = { url: 'http://127.0.0.1:54321', publishableKey: KEY };

  it('sends every request of supabase-js through the wrapper, reading the staff record each time', async () => {
    const accessToken = jwt({
      sub: A,
      role: 'authenticated',
      exp: Math.floor(Date.now() / 1000) + 3600,
    });
    localStorage.setItem(
      'sb-127-auth-token',
      JSON.stringify({
        access_token: accessToken,
        refresh_token: 'r1',
        token_type: 'bearer',
        expires_in: 3600,
        expires_at: Math.floor(Date.now() / 1000) + 3600,
        user: { id: A, aud: 'authenticated', email: 'shop@example.com' },
      }),
    );
    const { sent, send } = capture();
    const client = createBackendClient(settings, send);

    await client.from('items').select('id');
    staff(A, TOKEN_A);
    await client.rpc('checkout_ref', { p_ref: 'r1' });
    localStorage.removeItem(staffSessionKey(A));
    await client.rpc('lock_session', {});

    expect(
      sent.map((request) => [
        request.url.replace(settings.url, ''),
        request.headers.get('x-tallo-session'),
      ]),
    ).toEqual([
      ['/rest/v1/items?select=id', null],
      ['/rest/v1/rpc/checkout_ref', TOKEN_A],
      ['/rest/v1/rpc/lock_session', null],
    ]);
    for (const request of sent) {
      expect(request.headers.get('apikey')).toBe(KEY);
      expect(request.headers.get('authorization')).toBe(`Bearer ${accessToken}`);
    }
  });

  it.each([
    [{ url: '', publishableKey: '' }, 'SUPABASE_URL, SUPABASE_PUBLISHABLE_KEY'],
    [{ url: '', publishableKey: KEY }, 'SUPABASE_URL'],
    [{ url: settings.url, publishableKey: '' }, 'SUPABASE_PUBLISHABLE_KEY'],
  ])('refuses to start without %j', (given, names) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const message = `Missing Supabase environment variable(s): ${names}.`;
    expect(() => createBackendClient(given)).toThrow(message);
    expect(errors).toHaveBeenCalledWith(`[Supabase] ${message}`);
  });
});
