/// <reference lib="dom" />
// Sign-in, sign-up, reset requests and the attempt gate in a real browser against the
// real server.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import {
  createAccount,
  newContext,
  newPage,
  PASSWORD,
  signInThroughPage,
  startE2E,
  uniqueEmail,
  type E2E,
} from './harness';

let e2e: E2E;
let context: BrowserContext;

beforeAll(async () => {
  e2e = await startE2E();
});
afterAll(async () => {
  await e2e?.stop();
});

async function freshPage(): Promise<{ page: Page; errors: string[] }> {
  await context?.close();
  context = await newContext(e2e.browser);
  return newPage(context);
}

const submitButton = (page: Page) => page.locator('form button[type="submit"]');
const toast = (page: Page, text: string) =>
  page.locator('[data-sonner-toast]').filter({ hasText: text });
const gateRecord = (page: Page, key: string) =>
  page.evaluate((k) => localStorage.getItem(`tallo-gate-${k}`), key);

describe('sign-up and sign-in', () => {
  it('creates an account on the page and opens the signed-in area', async () => {
    const { page, errors } = await freshPage();
    await page.goto('/app');
    await page.waitForURL('**/auth');
    await expect.poll(() => page.title()).toBe('Sign in | Tallo');

    await page.getByRole('button', { name: 'Create account' }).click();
    await expect
      .poll(() => page.getByRole('heading', { level: 1 }).textContent())
      .toBe('Create your account.');
    await page.getByLabel('Business email').fill(uniqueEmail('new'));
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await submitButton(page).click();
    await page.waitForURL('**/app');
    await expect.poll(() => page.title()).toBe('Register | Tallo');
    // A new account has no business yet: the gate offers the set-up form.
    await page.getByRole('heading', { name: 'Set up your business' }).waitFor();

    // Signed in, "/auth" sends the account back to the till.
    await page.goto('/auth');
    await page.waitForURL('**/app');
    expect(errors).toEqual([]);
  });

  it('refuses a weak new password before any request', async () => {
    const { page } = await freshPage();
    await page.goto('/auth');
    await page.getByRole('button', { name: 'Create account' }).click();
    await page.getByLabel('Business email').fill(uniqueEmail());
    await page.getByLabel('Password', { exact: true }).fill('abcdefgh');
    const requests: string[] = [];
    page.on('request', (request) => requests.push(request.url()));
    await submitButton(page).click();
    await toast(page, 'Include at least one letter and one number').waitFor();
    expect(requests.filter((url) => url.includes('/auth/v1/'))).toEqual([]);
  });
});

describe('attempt gate', () => {
  it('blocks an address for 5 s then 10 s after wrong passwords, and a correct sign-in clears it', async () => {
    const email = await createAccount(e2e.server);
    const { page } = await freshPage();
    await page.clock.install();
    // Capitals and spaces around the address use the same gate key.
    await signInThroughPage(page, `  ${email.toUpperCase()} `, 'wrong-password-1');
    await toast(page, 'Email or password is incorrect.').waitFor();
    await expect.poll(() => submitButton(page).textContent()).toBe('Try again in 5s');
    expect(await submitButton(page).isDisabled()).toBe(true);
    await page.clock.fastForward(1000);
    await expect.poll(() => submitButton(page).textContent()).toBe('Try again in 4s');

    // Another address is not blocked.
    await page.getByLabel('Business email').fill(uniqueEmail('other'));
    await expect.poll(() => submitButton(page).textContent()).toBe('Sign in');

    await page.getByLabel('Business email').fill(email);
    await expect.poll(() => submitButton(page).textContent()).toBe('Try again in 4s');
    await page.clock.fastForward(4000);
    await expect.poll(() => submitButton(page).textContent()).toBe('Sign in');
    await submitButton(page).click();
    await toast(page, 'Email or password is incorrect.').last().waitFor();
    await expect.poll(() => submitButton(page).textContent()).toBe('Try again in 10s');

    await page.clock.fastForward(10000);
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await submitButton(page).click();
    await page.waitForURL('**/app');
    expect(await gateRecord(page, `signin:${email}`)).toBeNull();
  });

  it('refuses a second reset request for one address within a minute', async () => {
    const email = await createAccount(e2e.server);
    const { page } = await freshPage();
    await page.goto('/auth');
    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await page.getByLabel('Business email').fill(email);
    await submitButton(page).click();
    await page.getByRole('heading', { name: 'Check your email' }).waitFor();
    await page.getByRole('button', { name: 'Back to sign in' }).click();

    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await page.getByLabel('Business email').fill(email);
    await expect.poll(() => submitButton(page).textContent()).toMatch(/^Try again in (1:00|59s)$/);
    expect(await submitButton(page).isDisabled()).toBe(true);
    // The sign-in key of the same address is untouched.
    await page.getByRole('button', { name: 'Back to sign in' }).click();
    await page.getByLabel('Business email').fill(email);
    await expect.poll(() => submitButton(page).textContent()).toBe('Sign in');
  });

  it('a failed sign-up does not block the address', async () => {
    const email = await createAccount(e2e.server);
    const { page } = await freshPage();
    await page.goto('/auth');
    await page.getByRole('button', { name: 'Create account' }).click();
    await page.getByLabel('Business email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await submitButton(page).click();
    // The address exists already; the service says so in its own words.
    await page.locator('[data-sonner-toast][data-type="error"]').waitFor();
    await expect.poll(() => submitButton(page).textContent()).toBe('Create account');
    expect(await gateRecord(page, `signup:${email}`)).toBeNull();
  });
});

describe('language', () => {
  it('keeps Chichewa chosen on the sign-in page across a reload', async () => {
    const { page } = await freshPage();
    await page.goto('/auth');
    const heading = page.getByRole('heading', { level: 1 });
    await expect.poll(() => heading.textContent()).toBe('Welcome back.');
    await page.getByRole('button', { name: 'NY' }).click();
    await expect.poll(() => heading.textContent()).not.toBe('Welcome back.');
    const chichewa = await heading.textContent();
    await page.reload();
    await expect.poll(() => heading.textContent()).toBe(chichewa);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('ny');
  });
});
