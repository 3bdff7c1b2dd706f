import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startServer, uniqueEmail, type TestServer } from './harness';

describe('rate limits', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ limits: { signIn: 3, email: 2, mailInterval: 0 } });
  });
  afterAll(() => server.stop());

  it('refuses sign-ins from one address over its budget', async () => {
    const client = server.client();
    const codes: (string | undefined)[] = [];
    for (let i = 0; i < 4; i += 1) {
      const { error } = await client.auth.signInWithPassword({
        email: 'a@b.test',
        password: 'wrong-one',
      });
      codes.push(error?.code);
    }
    expect(codes).toEqual([
      'invalid_credentials',
      'invalid_credentials',
      'invalid_credentials',
      'over_request_rate_limit',
    ]);
    const { error } = await client.auth.signInWithPassword({
      email: 'a@b.test',
      password: 'wrong-one',
    });
    expect(error).toMatchObject({ status: 429, message: 'Request rate limit reached' });
  });

  it('refuses mail over the sending budget', async () => {
    const statuses: (string | undefined)[] = [];
    for (let i = 0; i < 3; i += 1) {
      const { error } = await server.client().auth.signInWithOtp({ email: uniqueEmail() });
      statuses.push(error?.code);
    }
    expect(statuses).toEqual([undefined, undefined, 'over_email_send_rate_limit']);
    const { error } = await server.client().auth.signInWithOtp({ email: uniqueEmail() });
    expect(error).toMatchObject({ status: 429, message: 'email rate limit exceeded' });
  });
});

describe('CAPTCHA', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ captcha: true });
  });
  afterAll(() => server.stop());

  it.each([
    ['missing', undefined, 'captcha protection: request disallowed (no captcha_token found)'],
    ['rejected', 'fail', 'captcha protection: request disallowed (invalid-input-response)'],
    ['passed', 'pass', null],
  ])('%s token on sign-up, sign-in, recovery and codes', async (_name, captchaToken, message) => {
    const email = uniqueEmail();
    const client = server.client();
    const results = [
      await client.auth.signUp({ email, password: 'pw123456', options: { captchaToken } }),
      await client.auth.signInWithPassword({
        email,
        password: 'pw123456',
        options: { captchaToken },
      }),
      await client.auth.resetPasswordForEmail(email, { captchaToken }),
      await server.client().auth.signInWithOtp({ email: uniqueEmail(), options: { captchaToken } }),
    ];
    for (const { error } of results) {
      if (message) expect(error).toMatchObject({ status: 400, code: 'captcha_failed', message });
      else expect(error).toBeNull();
    }
    if (captchaToken) {
      const call = server.captcha!.calls.at(-1)!;
      expect(call).toMatchObject({ response: captchaToken, remoteip: '127.0.0.1' });
    }
  });
});
