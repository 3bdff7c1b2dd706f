/// <reference lib="dom" />
// Business set-up, the owner PIN reset and device sign-out in a real browser against
// the real server.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { PASSWORD, signInThroughPage } from './harness';
import {
  OWNER_PIN,
  pinHeading,
  setUpBusiness,
  signedInWithoutBusiness,
  staffRecord,
  toast,
  typePin,
  workspaceNav,
  posSuite,
} from './posHelpers';

const suite = posSuite();
const freshPage = suite.freshPage;

/** The newest one-time code mailed to `email`, waiting for it to be written. */
async function mailedCode(email: string): Promise<string> {
  const dir = join(suite.server.dataDir, 'mail');
  const deadline = Date.now() + 10000;
  for (;;) {
    const files = existsSync(dir)
      ? readdirSync(dir)
          .filter((f) => f.endsWith('.eml'))
          .sort()
      : [];
    for (const file of files.reverse()) {
      const text = readFileSync(join(dir, file), 'utf8');
      if (!new RegExp(`^To: .*${email.replace(/[.+]/g, '\\$&')}`, 'mi').test(text)) continue;
      const code = /\b(\d{6})\b/.exec(text.slice(text.search(/\r?\n\r?\n/)))?.[1];
      if (code) return code;
    }
    if (Date.now() > deadline) throw new Error(`no code mailed to ${email}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

const setupCall = (page: Page) =>
  page.waitForRequest((request) => request.url().endsWith('/rest/v1/rpc/setup_business'));

describe('business set-up', () => {
  it('checks the entries first, then sends the defaults and opens the PIN screen', async () => {
    const { page, errors } = await freshPage();
    await signedInWithoutBusiness(suite.server, page);

    await page.getByLabel('Business name').fill('Shop <b>');
    await page.getByLabel('Your name').fill('Grace');
    await page.getByLabel('Your owner PIN').fill('123');
    await page.getByRole('button', { name: 'Create business' }).click();
    await toast(page, 'Business name cannot contain').waitFor();

    await page.getByLabel('Business name').fill('Mphatso  Hardware');
    await page.getByRole('button', { name: 'Create business' }).click();
    await toast(page, 'PIN must be 4 to 8 digits').waitFor();

    // A fifth digit cannot be typed; letters never enter.
    await page.getByLabel('Your owner PIN').fill('');
    await page.getByLabel('Your owner PIN').pressSequentially('12a345');
    expect(await page.getByLabel('Your owner PIN').inputValue()).toBe('1234');

    const sent = setupCall(page);
    await page.getByRole('button', { name: 'Create business' }).click();
    expect((await sent).postDataJSON()).toEqual({
      p_name: 'Mphatso Hardware',
      p_currency: 'MWK',
      p_store_name: 'Main store',
      p_store_type: 'direct',
      p_owner_name: 'Grace',
      p_pin: '1234',
      p_payment_methods: ['cash'],
    });
    await toast(page, 'Business ready. Enter your PIN.').waitFor();
    await pinHeading(page).waitFor();
    expect(errors).toEqual([]);
  });

  it('sends a hand-typed currency and the ticked payment methods', async () => {
    const { page } = await freshPage();
    await signedInWithoutBusiness(suite.server, page);
    await page.getByRole('combobox', { name: 'Currency' }).click();
    await page.getByRole('option', { name: 'Other…' }).click();
    const typed = page.getByRole('textbox', { name: 'Other…' });
    await typed.fill('');
    await typed.pressSequentially('k e s');
    expect(await typed.inputValue()).toBe('KES');
    await page.getByRole('button', { name: 'Airtel Money' }).click();
    await page.getByRole('button', { name: 'FDH Bank' }).click();
    expect(await page.getByRole('button', { name: 'Cash' }).isDisabled()).toBe(true);

    const sent = setupCall(page);
    await setUpBusiness(page, 'Kisumu Traders');
    expect((await sent).postDataJSON()).toMatchObject({
      p_currency: 'KES',
      p_payment_methods: ['cash', 'fdh', 'airtel_money'],
    });
  });
});

describe('owner PIN reset', () => {
  /** The PIN screen of a new business, with the sign-in made to look 16 minutes old. */
  async function lockedWithOldSignIn(page: Page) {
    await page.clock.install();
    const account = await signedInWithoutBusiness(suite.server, page);
    await setUpBusiness(page);
    await page.clock.setSystemTime(Date.now() + 16 * 60_000);
    await page.getByRole('button', { name: 'Forgot your PIN?' }).click();
    return account;
  }

  it('asks for no proof just after signing in', async () => {
    const { page } = await freshPage();
    await signedInWithoutBusiness(suite.server, page);
    await setUpBusiness(page);
    await page.getByRole('button', { name: 'Forgot your PIN?' }).click();
    const dialog = page.getByRole('dialog', { name: 'Reset the owner PIN' });
    await dialog.getByText('You signed in a moment ago, so just choose a new PIN.').waitFor();
    expect(await dialog.getByLabel('Account password').count()).toBe(0);

    await dialog.getByLabel(/^New PIN/).fill('2468');
    await dialog.getByLabel('Repeat new PIN').fill('2469');
    await dialog.getByRole('button', { name: 'Set new PIN' }).click();
    await toast(page, 'The two PINs do not match').waitFor();
    await dialog.getByLabel('Repeat new PIN').fill('');
    await dialog.getByRole('button', { name: 'Set new PIN' }).click();
    await workspaceNav(page).waitFor();
  });

  it('resets with the account password and opens the till with the new PIN', async () => {
    const { page } = await freshPage();
    await lockedWithOldSignIn(page);
    const dialog = page.getByRole('dialog', { name: 'Reset the owner PIN' });
    await dialog.getByLabel('Account password').waitFor();
    await dialog.getByLabel('Account password').fill('Wrong-pass-1');
    await dialog.getByLabel(/^New PIN/).fill('97531');
    await dialog.getByRole('button', { name: 'Set new PIN' }).click();
    await toast(page, 'Invalid login credentials').waitFor();
    expect(await dialog.isVisible()).toBe(true);

    await dialog.getByLabel('Account password').fill(PASSWORD);
    await dialog.getByLabel('Repeat new PIN').fill('97531');
    await dialog.getByRole('button', { name: 'Set new PIN' }).click();
    await toast(page, 'PIN changed, enter it to open the till.').waitFor();
    await workspaceNav(page).waitFor();

    await page.keyboard.press('Control+Shift+L');
    await pinHeading(page).waitFor();
    await typePin(page, OWNER_PIN);
    await page.getByText('4 attempts left').waitFor();
    await page.waitForTimeout(1600);
    await typePin(page, '97531');
    await workspaceNav(page).waitFor();
  });

  it('resets with the code mailed to the account', async () => {
    const { page } = await freshPage();
    const { email } = await lockedWithOldSignIn(page);
    const dialog = page.getByRole('dialog', { name: 'Reset the owner PIN' });
    await dialog.getByRole('radio', { name: 'Email code' }).click();
    await dialog.getByRole('button', { name: 'Email me a code' }).click();
    await toast(page, `Code sent to ${email}`).waitFor();
    const resend = dialog.getByRole('button', { name: /^Send again in \d+s$/ });
    expect(await resend.textContent()).toMatch(/^Send again in (60|59)s$/);
    expect(await resend.isDisabled()).toBe(true);

    await dialog
      .getByLabel('6-digit code from the email')
      .pressSequentially(await mailedCode(email));
    await dialog.getByLabel(/^New PIN/).fill('864200');
    await dialog.getByRole('button', { name: 'Set new PIN' }).click();
    await toast(page, 'PIN changed, enter it to open the till.').waitFor();
    await workspaceNav(page).waitFor();
  });
});

describe('device sign-out', () => {
  it('works offline: back to sign-in with no staff record and no account session', async () => {
    const { page, context } = await freshPage();
    const { userId } = await signedInWithoutBusiness(suite.server, page);
    await setUpBusiness(page);
    await typePin(page, OWNER_PIN);
    await workspaceNav(page).waitFor();
    expect(await staffRecord(page, userId)).not.toBeNull();

    await context.setOffline(true);
    await page.getByRole('button', { name: 'Account menu' }).first().click();
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await page.waitForURL('**/auth');
    expect(await staffRecord(page, userId)).toBeNull();
    const authKeys = await page.evaluate(() =>
      Object.keys(localStorage).filter((key) => /^sb-.*-auth-token$/.test(key)),
    );
    expect(authKeys).toEqual([]);

    await context.setOffline(false);
    await page.goto('/app');
    await page.waitForURL('**/auth');
  });

  it('is offered on the set-up form and on the PIN screen', async () => {
    const { page } = await freshPage();
    const { email } = await signedInWithoutBusiness(suite.server, page);
    await page.getByRole('button', { name: 'Sign out of this device' }).click();
    await page.waitForURL('**/auth');

    await signInThroughPage(page, email);
    await setUpBusiness(page);
    await page.getByRole('button', { name: 'Sign out of this device' }).click();
    await page.waitForURL('**/auth');
    await page.goto('/app');
    await page.waitForURL('**/auth');
  });
});
