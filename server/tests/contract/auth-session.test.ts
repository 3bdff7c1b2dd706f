import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startServer, uniqueEmail, type TestServer } from './harness';

describe('password sign-in, refresh, user and sign-out', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ args: ['--refresh-reuse', '1'] });
  });
  afterAll(() => server.stop());

  const refresh = (token: string) =>
    server.request('/auth/v1/token?grant_type=refresh_token', {
      body: { refresh_token: token },
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });

  it.each([
    ['right password', 'right', null],
    ['wrong password', 'wrong', 'invalid_credentials'],
    ['unknown address', 'unknown', 'invalid_credentials'],
  ])('%s', async (_name, mode, code) => {
    const account = await server.newAccount();
    const client = server.client();
    const email = mode === 'unknown' ? uniqueEmail('nobody') : account.email;
    const password = mode === 'right' ? account.password : 'not-the-password';
    const { data, error } = await client.auth.signInWithPassword({ email, password });
    if (code) {
      expect(error).toMatchObject({
        name: 'AuthApiError',
        status: 400,
        code,
        message: 'Invalid login credentials',
      });
      expect(data.session).toBeNull();
    } else {
      expect(error).toBeNull();
      expect(data.session?.refresh_token).toMatch(/^[A-Za-z0-9_-]{32,}$/);
      expect(data.user?.last_sign_in_at).toBeTruthy();
    }
  });

  it('answers the legacy error shape without the version header', async () => {
    const res = await server.request('/auth/v1/token?grant_type=password', {
      body: { email: 'a@b.test', password: 'x' },
    });
    expect(res.status).toBe(400);
    expect(await res.json()).toEqual({
      code: 400,
      error_code: 'invalid_credentials',
      msg: 'Invalid login credentials',
    });
    expect(res.headers.get('x-supabase-api-version')).toBeNull();
  });

  it.each([
    [
      'no email',
      '/auth/v1/token?grant_type=password',
      { password: 'x' },
      400,
      { code: 'validation_failed', message: 'missing email or phone' },
    ],
    [
      'unknown grant',
      '/auth/v1/token?grant_type=magic',
      {},
      400,
      { code: 'invalid_credentials', message: 'unsupported_grant_type' },
    ],
    [
      'refresh without token',
      '/auth/v1/token?grant_type=refresh_token',
      {},
      400,
      { error: 'invalid_request', error_description: 'refresh_token required' },
    ],
    [
      'unknown refresh token',
      '/auth/v1/token?grant_type=refresh_token',
      { refresh_token: 'abc' },
      400,
      {
        code: 'refresh_token_not_found',
        message: 'Invalid Refresh Token: Refresh Token Not Found',
      },
    ],
    [
      'body that is not JSON',
      '/auth/v1/token?grant_type=password',
      '{"email":',
      400,
      { code: 'bad_json' },
    ],
    ['unknown path', '/auth/v1/nothing-here', {}, 404, { code: 'not_found' }],
  ])('refuses %s', async (_name, path, body, status, expected) => {
    const res = await server.request(path, {
      body,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(res.status).toBe(status);
    expect(await res.json()).toEqual(expect.objectContaining(expected));
  });

  it('rotates refresh tokens, tolerates a racing reuse and ends the family on late reuse', async () => {
    const account = await server.newAccount();
    const first = account.session.refresh_token;
    const { data, error } = await account.client.auth.refreshSession();
    expect(error).toBeNull();
    const second = data.session!.refresh_token;
    expect(second).not.toBe(first);
    expect(data.session!.user.id).toBe(account.user.id);

    const racing = await refresh(first); // within the reuse window
    expect(racing.status).toBe(200);

    await new Promise((r) => setTimeout(r, 1300));
    const late = await refresh(first);
    expect(late.status).toBe(400);
    expect(await late.json()).toEqual({
      code: 'refresh_token_already_used',
      message: 'Invalid Refresh Token: Already Used',
    });

    const afterward = await refresh(second);
    expect(afterward.status).toBe(400);
    const user = await server.request('/auth/v1/user', {
      token: data.session!.access_token,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(user.status).toBe(403);
    expect((await user.json()).code).toBe('session_not_found');
  });

  it('reads and updates the user', async () => {
    const account = await server.newAccount();
    const got = await account.client.auth.getUser();
    expect(got.data.user).toMatchObject({ id: account.user.id, email: account.email });
    const events: string[] = [];
    account.client.auth.onAuthStateChange((e) => events.push(e));

    const same = await account.client.auth.updateUser({ password: account.password });
    expect(same.error).toMatchObject({
      status: 422,
      code: 'same_password',
      message: 'New password should be different from the old password.',
    });
    const weak = await account.client.auth.updateUser({ password: 'abc' });
    expect(weak.error).toMatchObject({ status: 422, code: 'weak_password' });

    const other = server.client();
    const otherSignIn = await other.auth.signInWithPassword({
      email: account.email,
      password: account.password,
    });
    expect(otherSignIn.error).toBeNull();

    const changed = await account.client.auth.updateUser({
      password: 'a-new-secret-9',
      data: { tills: 2 },
    });
    expect(changed.error).toBeNull();
    expect(changed.data.user?.user_metadata).toEqual({ tills: 2 });
    await new Promise((r) => setTimeout(r, 10));
    expect(events).toContain('USER_UPDATED');

    // the session that changed the password lives on, the other one ended
    expect((await account.client.auth.getUser()).error).toBeNull();
    const otherToken = otherSignIn.data.session!.access_token;
    const ended = await server.request('/auth/v1/user', {
      token: otherToken,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(ended.status).toBe(403);
    expect((await ended.json()).code).toBe('session_not_found');
    expect((await other.auth.getUser()).data.user).toBeNull();
    const old = await server
      .client()
      .auth.signInWithPassword({ email: account.email, password: account.password });
    expect(old.error?.code).toBe('invalid_credentials');
    const fresh = await server
      .client()
      .auth.signInWithPassword({ email: account.email, password: 'a-new-secret-9' });
    expect(fresh.error).toBeNull();
  });

  it.each([
    [
      'no Bearer',
      undefined,
      401,
      'no_authorization',
      'This endpoint requires a valid Bearer token',
    ],
    ['the publishable key', 'key', 403, 'bad_jwt', undefined],
    [
      'an expired token',
      'expired',
      403,
      'bad_jwt',
      'invalid JWT: token has invalid claims: token is expired',
    ],
    ['a token signed with alg none', 'none', 403, 'bad_jwt', undefined],
    [
      'a token of a deleted user',
      'ghost',
      403,
      'user_not_found',
      'User from sub claim in JWT does not exist',
    ],
  ])('GET /user with %s', async (_name, kind, status, code, message) => {
    const now = Math.floor(Date.now() / 1000);
    const claims = {
      sub: '00000000-0000-4000-8000-000000000000',
      aud: 'authenticated',
      role: 'authenticated',
      iat: now,
      exp: now + 600,
      session_id: 'x',
    };
    let token: string | undefined;
    if (kind === 'key') token = server.key;
    if (kind === 'expired') token = server.sign({ ...claims, exp: now - 10 });
    if (kind === 'ghost') token = server.sign(claims);
    if (kind === 'none') {
      const enc = (v: unknown) => Buffer.from(JSON.stringify(v)).toString('base64url');
      token = `${enc({ alg: 'none', typ: 'JWT' })}.${enc(claims)}.`;
    }
    const res = await server.request('/auth/v1/user', {
      token,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(res.status).toBe(status);
    const body = await res.json();
    expect(body.code).toBe(code);
    if (message) expect(body.message).toBe(message);
    expect(res.headers.get('x-sb-error-code')).toBe(code);
  });

  it.each([
    ['global', [false, false, false]],
    ['local', [false, true, true]],
    ['others', [true, false, false]],
  ] as const)('signs out with scope %s', async (scope, alive) => {
    const account = await server.newAccount();
    const second = server.client();
    await second.auth.signInWithPassword({ email: account.email, password: account.password });
    const third = server.client();
    await third.auth.signInWithPassword({ email: account.email, password: account.password });
    const { error } = await account.client.auth.signOut({ scope });
    expect(error).toBeNull();
    const stillIn = async (token: string) =>
      (await server.request('/auth/v1/user', { token })).status === 200;
    const tokens = [
      account.session.access_token,
      (await second.auth.getSession()).data.session!.access_token,
      (await third.auth.getSession()).data.session!.access_token,
    ];
    expect(await Promise.all(tokens.map(stillIn))).toEqual(alive);
  });

  it('refuses an unknown sign-out scope', async () => {
    const account = await server.newAccount();
    const res = await server.request('/auth/v1/logout?scope=everything', {
      method: 'POST',
      token: account.session.access_token,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(res.status).toBe(400);
    expect(await res.json()).toEqual({
      code: 'validation_failed',
      message: 'Unsupported logout scope "everything"',
    });
  });

  it('publishes no symmetric key in the JWKS', async () => {
    const res = await server.request('/auth/v1/.well-known/jwks.json');
    expect(res.status).toBe(200);
    expect(await res.json()).toEqual({ keys: [] });
    const account = await server.newAccount();
    const claims = await account.client.auth.getClaims();
    expect(claims.error).toBeNull();
    expect(claims.data?.claims.sub).toBe(account.user.id);
  });
});
