import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startServer, uniqueEmail, type TestServer } from './harness';

describe('recovery mails and one-time codes', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ limits: { mailInterval: 60 } });
  });
  afterAll(() => server.stop());

  it('answers a recovery request alike for known and unknown addresses', async () => {
    const unknown = uniqueEmail('nobody');
    const { data, error } = await server
      .client()
      .auth.resetPasswordForEmail(unknown, { redirectTo: 'http://127.0.0.1:5173/auth' });
    expect(error).toBeNull();
    expect(data).toEqual({});
    expect(server.mails(unknown)).toHaveLength(0);
  });

  it('sends a recovery link that lands with a recovery session, then lets the password change', async () => {
    const account = await server.newAccount();
    const { error } = await server
      .client()
      .auth.resetPasswordForEmail(account.email, { redirectTo: 'http://127.0.0.1:5173/auth' });
    expect(error).toBeNull();
    const mail = await server.waitForMail(account.email);
    expect(mail.subject).toBe('Reset your password');
    expect(mail.link).toContain('type=recovery');

    const res = await fetch(mail.link!, { redirect: 'manual' });
    expect(res.status).toBe(303);
    const location = new URL(res.headers.get('location')!);
    expect(location.origin + location.pathname).toBe('http://127.0.0.1:5173/auth');
    const fragment = new URLSearchParams(location.hash.slice(1));
    expect(fragment.get('type')).toBe('recovery');
    expect(fragment.get('token_type')).toBe('bearer');

    // What the page does on landing: read the user with the fragment's token, then update it.
    const client = server.client();
    const set = await client.auth.setSession({
      access_token: fragment.get('access_token')!,
      refresh_token: fragment.get('refresh_token')!,
    });
    expect(set.error).toBeNull();
    expect(set.data.user?.id).toBe(account.user.id);
    const updated = await client.auth.updateUser({ password: 'recovered-pass-7' });
    expect(updated.error).toBeNull();
    const signIn = await server
      .client()
      .auth.signInWithPassword({ email: account.email, password: 'recovered-pass-7' });
    expect(signIn.error).toBeNull();
  });

  it('refuses a second mail to the same user within the interval', async () => {
    const account = await server.newAccount();
    await server.client().auth.resetPasswordForEmail(account.email);
    const { error } = await server.client().auth.resetPasswordForEmail(account.email);
    expect(error).toMatchObject({ status: 429, code: 'over_email_send_rate_limit' });
    expect(error?.message).toMatch(
      /^For security purposes, you can only request this after (59|60) seconds\.$/,
    );
  });

  it('refuses a code for an unknown address when no user may be created', async () => {
    const { error } = await server
      .client()
      .auth.signInWithOtp({ email: uniqueEmail('nobody'), options: { shouldCreateUser: false } });
    expect(error).toMatchObject({
      status: 422,
      code: 'otp_disabled',
      message: 'Signups not allowed for otp',
    });
  });

  it('signs in with a mailed code once, and refuses wrong or reused codes', async () => {
    const account = await server.newAccount();
    const { data, error } = await server.client().auth.signInWithOtp({
      email: account.email,
      options: { shouldCreateUser: false, emailRedirectTo: 'http://127.0.0.1:5173/app' },
    });
    expect(error).toBeNull();
    expect(data).toEqual({ user: null, session: null });
    const mail = await server.waitForMail(account.email);
    expect(mail.link).toContain('type=magiclink');
    const wrongCode = mail.code === '000000' ? '111111' : '000000';

    const client = server.client();
    const wrong = await client.auth.verifyOtp({
      email: account.email,
      token: wrongCode,
      type: 'email',
    });
    expect(wrong.error).toMatchObject({
      status: 403,
      code: 'otp_expired',
      message: 'Token has expired or is invalid',
    });
    const events: string[] = [];
    client.auth.onAuthStateChange((e) => events.push(e));
    const right = await client.auth.verifyOtp({
      email: account.email,
      token: mail.code!,
      type: 'email',
    });
    expect(right.error).toBeNull();
    expect(right.data.session?.user.id).toBe(account.user.id);
    await new Promise((r) => setTimeout(r, 10));
    expect(events).toContain('SIGNED_IN');
    const again = await server
      .client()
      .auth.verifyOtp({ email: account.email, token: mail.code!, type: 'email' });
    expect(again.error?.code).toBe('otp_expired');
  });

  it('creates and confirms a new user through a code when allowed', async () => {
    const email = uniqueEmail('otp');
    const { error } = await server.client().auth.signInWithOtp({ email });
    expect(error).toBeNull();
    const mail = await server.waitForMail(email);
    expect(mail.subject).toBe('Confirm your signup');
    const verified = await server
      .client()
      .auth.verifyOtp({ email, token: mail.code!, type: 'email' });
    expect(verified.error).toBeNull();
    expect(verified.data.user?.email_confirmed_at).toBeTruthy();
  });

  it.each([
    ['no type', { email: 'a@b.test', token: '123456' }, 400, 'Verify requires a verification type'],
    [
      'no token',
      { email: 'a@b.test', type: 'email' },
      400,
      'Verify requires either a token or a token hash',
    ],
    [
      'a bad address',
      { email: 'nope', token: '123456', type: 'email' },
      422,
      'Invalid email format',
    ],
  ])('refuses a verification with %s', async (_name, body, status, message) => {
    const res = await server.request('/auth/v1/verify', {
      body,
      headers: { 'X-Supabase-Api-Version': '2024-01-01' },
    });
    expect(res.status).toBe(status);
    expect(await res.json()).toEqual({ code: 'validation_failed', message });
  });
});

describe('mailed proofs expire', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ otpExpiry: 1 });
  });
  afterAll(() => server.stop());

  it('refuses a code and a link after their lifetime', async () => {
    const account = await server.newAccount();
    await server
      .client()
      .auth.signInWithOtp({ email: account.email, options: { shouldCreateUser: false } });
    const mail = await server.waitForMail(account.email);
    await new Promise((r) => setTimeout(r, 2100));
    const late = await server
      .client()
      .auth.verifyOtp({ email: account.email, token: mail.code!, type: 'email' });
    expect(late.error).toMatchObject({ status: 403, code: 'otp_expired' });
    const res = await fetch(mail.link!, { redirect: 'manual' });
    expect(new URL(res.headers.get('location')!).hash).toContain('error_code=otp_expired');
  });
});
