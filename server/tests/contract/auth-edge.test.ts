import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { jwtSecret, rawRequest, startServer, type TestServer } from './harness';

describe('the HTTP edge', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer();
  });
  afterAll(() => server.stop());

  it('answers preflights for allowed origins only', async () => {
    const ask = (origin: string) =>
      fetch(`${server.url}/rest/v1/rpc/checkout_ref`, {
        method: 'OPTIONS',
        headers: {
          Origin: origin,
          'Access-Control-Request-Method': 'POST',
          'Access-Control-Request-Headers':
            'apikey, authorization, content-profile, prefer, x-client-info, x-tallo-session',
        },
      });
    const allowed = await ask('http://127.0.0.1:5173');
    expect(allowed.status).toBe(204);
    expect(allowed.headers.get('access-control-allow-origin')).toBe('http://127.0.0.1:5173');
    expect(allowed.headers.get('access-control-allow-headers')).toBe(
      'apikey, authorization, content-profile, prefer, x-client-info, x-tallo-session',
    );
    expect(allowed.headers.get('access-control-allow-methods')).toContain('PATCH');
    expect(allowed.headers.get('access-control-max-age')).toBe('86400');
    const refused = await ask('https://elsewhere.example');
    expect(refused.headers.get('access-control-allow-origin')).toBeNull();
  });

  it('exposes the headers the client must read cross-origin', async () => {
    const res = await server.request('/auth/v1/token?grant_type=password', {
      body: { email: 'a@b.test', password: 'x' },
      headers: { Origin: 'http://127.0.0.1:5173', 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(res.headers.get('access-control-allow-origin')).toBe('http://127.0.0.1:5173');
    const exposed = res.headers.get('access-control-expose-headers') ?? '';
    for (const h of ['Content-Range', 'X-Supabase-Api-Version', 'Retry-After'])
      expect(exposed).toContain(h);
    expect(res.headers.get('x-supabase-api-version')).toBe('2024-01-01');
    expect(res.headers.get('server-timing')).toMatch(/total;dur=/);
  });

  it.each([
    [
      '/auth/v1/token?grant_type=password',
      undefined,
      'No API key found in request',
      'No `apikey` request header or url param was found.',
    ],
    [
      '/auth/v1/token?grant_type=password',
      'wrong-key',
      'Invalid API key',
      'Double check your Supabase `anon` or `service_role` API key.',
    ],
    [
      '/rest/v1/stores?select=id',
      undefined,
      'No API key found in request',
      'No `apikey` request header or url param was found.',
    ],
    [
      '/rest/v1/rpc/unlock_with_pin',
      'wrong-key',
      'Invalid API key',
      'Double check your Supabase `anon` or `service_role` API key.',
    ],
  ])('refuses %s with key %s', async (path, apikey, message, hint) => {
    const res = await server.request(path, {
      apikey: apikey ?? null,
      body: path.includes('stores') ? undefined : {},
    });
    expect(res.status).toBe(401);
    expect(await res.json()).toEqual({ message, hint });
  });

  it('accepts the key as a query parameter', async () => {
    const res = await server.request(`/auth/v1/settings?apikey=${server.key}`, { apikey: null });
    expect(res.status).toBe(200);
  });

  it.each([
    ['expired', -10, 'PGRST303', 'JWT expired'],
    ['badly signed', 600, 'PGRST301', undefined],
  ])('refuses an %s token on REST with 401', async (kind, ttl, code, message) => {
    const now = Math.floor(Date.now() / 1000);
    let token = server.sign({
      sub: 'u',
      aud: 'authenticated',
      role: 'authenticated',
      exp: now + ttl,
    });
    if (kind === 'badly signed')
      token = token.slice(0, -4) + (token.endsWith('AAAA') ? 'BBBB' : 'AAAA');
    const res = await server.request('/rest/v1/stores?select=id', { token });
    expect(res.status).toBe(401);
    const body = await res.json();
    expect(body.code).toBe(code);
    if (message) expect(body.message).toBe(message);
    expect(res.headers.get('www-authenticate')).toMatch(/^Bearer error="invalid_token"/);
  });

  it('refuses an oversized body with 413 and oversized headers with 431', async () => {
    const big = await server.request('/auth/v1/signup', {
      body: { email: 'a@b.test', password: 'x'.repeat(2 << 20) },
    });
    expect(big.status).toBe(413);
    const many: Record<string, string> = { apikey: server.key };
    for (let i = 0; i < 40; i += 1) many[`x-filler-${i}`] = 'y'.repeat(400);
    expect((await rawRequest(server.url, '/auth/v1/settings', many)).status).toBe(431);
    const oneLong = await rawRequest(server.url, '/auth/v1/settings', {
      apikey: server.key,
      'x-long': 'z'.repeat(9000),
    });
    expect(oneLong.status).toBe(431);
  });

  it('answers unknown routes with a JSON 404', async () => {
    const res = await server.request('/nowhere');
    expect(res.status).toBe(404);
    expect(await res.json()).toEqual({ message: 'no Route matched with those values' });
  });

  it('logs one line per request without query values, tokens or passwords', async () => {
    const account = await server.newAccount();
    await server.request('/auth/v1/verify?token=sekret-link-token&type=signup', { apikey: null });
    await account.client.auth.refreshSession();
    const logs = server.logs();
    expect(logs).toMatch(/^GET \/auth\/v1\/verify\?token=&type= 303 [\d.]+ms$/m);
    expect(logs).toMatch(/^POST \/auth\/v1\/token\?grant_type= 200 [\d.]+ms$/m);
    for (const secret of [
      'sekret-link-token',
      account.password,
      account.session.refresh_token,
      account.session.access_token,
      server.key,
      jwtSecret,
    ]) {
      expect(logs).not.toContain(secret);
    }
  });

  it('keeps secrets in owner-only files and prints the key only when asked', () => {
    const secrets = join(server.dataDir, 'secrets');
    expect(statSync(secrets).mode & 0o777).toBe(0o700);
    expect(statSync(join(secrets, 'publishable_key')).mode & 0o777).toBe(0o600);
    const bin = resolve(
      import.meta.dirname,
      '../../..',
      process.env.TALLO_SERVER_BIN ?? 'build/test/server/tallo-server',
    );
    const printed = execFileSync(bin, ['keys', '--data', server.dataDir], {
      encoding: 'utf8',
    }).trim();
    expect(printed).toBe(server.key);
  });
});
