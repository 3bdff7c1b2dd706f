import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startServer, uniqueEmail, type TestServer } from './harness';

describe('sign-up with auto-confirm', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ autoConfirm: true });
  });
  afterAll(() => server.stop());

  it('signs the new account in and fires SIGNED_IN', async () => {
    const client = server.client();
    const events: string[] = [];
    client.auth.onAuthStateChange((event) => events.push(event));
    const email = uniqueEmail();
    const { data, error } = await client.auth.signUp({
      email,
      password: 'pw123456',
      options: { data: { shop: 'Kiosk' } },
    });
    expect(error).toBeNull();
    expect(data.session?.access_token).toBeTruthy();
    expect(data.session?.expires_in).toBe(3600);
    expect(data.user).toMatchObject({
      email,
      aud: 'authenticated',
      role: 'authenticated',
      user_metadata: { shop: 'Kiosk' },
    });
    expect(data.user?.email_confirmed_at).toBeTruthy();
    expect(data.user?.identities).toHaveLength(1);
    await new Promise((r) => setTimeout(r, 10));
    expect(events).toContain('SIGNED_IN');
    const claims = JSON.parse(
      Buffer.from(data.session!.access_token.split('.')[1], 'base64url').toString(),
    );
    expect(claims).toMatchObject({
      sub: data.user!.id,
      aud: 'authenticated',
      role: 'authenticated',
      email,
    });
    expect(claims.exp).toBe(data.session!.expires_at);
    expect(typeof claims.session_id).toBe('string');
  });

  it.each([
    [
      'existing address',
      'taken',
      'pw123456',
      422,
      'user_already_exists',
      'User already registered',
    ],
    [
      'short password',
      'fresh',
      '12345',
      422,
      'weak_password',
      'Password should be at least 6 characters.',
    ],
    [
      'password over 72 characters',
      'fresh',
      'x'.repeat(73),
      400,
      'validation_failed',
      'Password cannot be longer than 72 characters',
    ],
    [
      'bad address',
      'not-an-email',
      'pw123456',
      400,
      'validation_failed',
      'Unable to validate email address: invalid format',
    ],
  ])('refuses %s', async (_name, who, password, status, code, message) => {
    let email = who === 'fresh' ? uniqueEmail() : who;
    if (who === 'taken') {
      email = uniqueEmail();
      await server.client().auth.signUp({ email, password: 'pw123456' });
    }
    const { data, error } = await server.client().auth.signUp({ email, password });
    expect(data.session).toBeNull();
    expect(error).toMatchObject({ name: expect.stringMatching(/Auth/), status, code, message });
  });

  it('reports weak password reasons', async () => {
    const { error } = await server.client().auth.signUp({ email: uniqueEmail(), password: 'abc' });
    expect(error?.name).toBe('AuthWeakPasswordError');
    expect((error as unknown as { reasons: string[] }).reasons).toEqual(['length']);
  });

  it('treats addresses without regard to case or surrounding spaces', async () => {
    const email = uniqueEmail();
    await server.client().auth.signUp({ email, password: 'pw123456' });
    const { data, error } = await server
      .client()
      .auth.signInWithPassword({ email: `  ${email.toUpperCase()} `, password: 'pw123456' });
    expect(error).toBeNull();
    expect(data.user?.email).toBe(email);
  });
});

describe('sign-up with a confirmation mail', () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startServer({ autoConfirm: false });
  });
  afterAll(() => server.stop());

  it('answers the bare user and mails a link that signs the user in', async () => {
    const client = server.client();
    const email = uniqueEmail();
    const { data, error } = await client.auth.signUp({
      email,
      password: 'pw123456',
      options: { emailRedirectTo: 'http://127.0.0.1:5173/app' },
    });
    expect(error).toBeNull();
    expect(data.session).toBeNull();
    expect(data.user?.email).toBe(email);
    expect(data.user?.email_confirmed_at).toBeUndefined();
    expect(data.user?.confirmation_sent_at).toBeTruthy();
    expect(data.user?.identities).toHaveLength(1);

    const early = await client.auth.signInWithPassword({ email, password: 'pw123456' });
    expect(early.error).toMatchObject({
      status: 400,
      code: 'email_not_confirmed',
      message: 'Email not confirmed',
    });

    const mail = await server.waitForMail(email);
    expect(mail.subject).toBe('Confirm your signup');
    expect(mail.link).toContain('type=signup');
    expect(mail.code).toMatch(/^\d{6}$/);
    const link = new URL(mail.link!);
    expect(link.origin).toBe(server.url);
    expect(link.searchParams.get('redirect_to')).toBe('http://127.0.0.1:5173/app');

    const res = await fetch(mail.link!, { redirect: 'manual' });
    expect(res.status).toBe(303);
    const location = new URL(res.headers.get('location')!);
    expect(location.origin + location.pathname).toBe('http://127.0.0.1:5173/app');
    const fragment = new URLSearchParams(location.hash.slice(1));
    expect([...fragment.keys()]).toEqual([
      'access_token',
      'expires_at',
      'expires_in',
      'refresh_token',
      'sb',
      'token_type',
      'type',
    ]);
    expect(fragment.get('type')).toBe('signup');
    const user = await client.auth.getUser(fragment.get('access_token')!);
    expect(user.data.user?.email_confirmed_at).toBeTruthy();

    const again = await fetch(mail.link!, { redirect: 'manual' });
    const failed = new URL(again.headers.get('location')!);
    expect(failed.hash).toBe(
      '#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired&sb=',
    );

    const signIn = await client.auth.signInWithPassword({ email, password: 'pw123456' });
    expect(signIn.error).toBeNull();
  });

  it('confirms with the 6-digit code from the mail', async () => {
    const account = await server.newAccount();
    expect(account.user.email_confirmed_at).toBeTruthy();
  });

  it('answers a registered address with an identity-less user and sends nothing', async () => {
    const account = await server.newAccount();
    const before = server.mails(account.email).length;
    const { data, error } = await server
      .client()
      .auth.signUp({ email: account.email, password: 'other-pass-1' });
    expect(error).toBeNull();
    expect(data.user?.identities).toEqual([]);
    expect(data.user?.id).not.toBe(account.user.id);
    expect(server.mails(account.email)).toHaveLength(before);
  });

  it('ignores a redirect target outside the allowed origins', async () => {
    const email = uniqueEmail();
    await server
      .client()
      .auth.signUp({
        email,
        password: 'pw123456',
        options: { emailRedirectTo: 'https://evil.example/steal' },
      });
    const mail = await server.waitForMail(email);
    expect(new URL(mail.link!).searchParams.get('redirect_to')).toBe(server.url);
  });
});
