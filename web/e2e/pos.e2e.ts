/// <reference lib="dom" />
// The POS context and the PIN lock in a real browser against the real server: set-up,
// opening the till, a staff member's view, wrong PINs and a session the backend ended.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { nodeClient, PASSWORD } from './harness';
import {
  OWNER_PIN,
  pinHeading,
  posRpc,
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

/** A business set up through the form, with its owner unlocked through the PIN screen. */
async function ownerAtTheTill(page: Page) {
  const account = await signedInWithoutBusiness(suite.server, page);
  await setUpBusiness(page);
  await typePin(page, OWNER_PIN);
  await workspaceNav(page).waitFor();
  return account;
}

const railLink = (page: Page, name: string) =>
  workspaceNav(page).getByRole('link', { name, exact: true });
const keypadKey = (page: Page, digit: string) =>
  page.getByRole('button', { name: digit, exact: true });
const messageLine = (page: Page) => page.getByRole('status').filter({ hasText: /./ }).first();

describe('opening the till', () => {
  it('sets up the business, opens with the owner PIN and keeps the session across a reload', async () => {
    const { page, errors } = await freshPage();
    const { userId } = await ownerAtTheTill(page);

    const record = JSON.parse((await staffRecord(page, userId)) ?? 'null');
    expect(record).toMatchObject({ name: 'Grace Banda', owner: true, store_id: null });
    expect(Date.parse(record.expires_at)).toBeGreaterThan(Date.now());

    await railLink(page, 'Sales').click();
    await page.waitForURL('**/app/sales');
    await page.reload();
    await workspaceNav(page).waitFor();
    expect(await pinHeading(page).count()).toBe(0);

    await page.keyboard.press('Control+Shift+L');
    await pinHeading(page).waitFor();
    expect(await staffRecord(page, userId)).toBeNull();
    expect(await page.getByText('Chikondi Hardware').isVisible()).toBe(true);
    expect(errors).toEqual([]);
  });

  it('shows a sell-only staff member exactly the register, sales and expenses', async () => {
    const { page } = await freshPage();
    await ownerAtTheTill(page);
    const saved = await posRpc(page, 'save_staff', {
      p_id: null,
      p_name: 'Tamanda Phiri',
      p_permissions: ['sell'],
      p_pin: '135790',
      p_store: null,
      p_active: true,
    });
    expect(saved.ok, JSON.stringify(saved)).toBe(true);

    await page.keyboard.press('Control+Shift+L');
    await pinHeading(page).waitFor();
    // A six-digit PIN typed at a steady pace is sent whole, not cut at four digits.
    for (const digit of '135790') {
      await keypadKey(page, digit).click();
      await page.waitForTimeout(250);
    }
    await workspaceNav(page).waitFor();

    const visible: string[] = [];
    for (const name of [
      'Dashboard',
      'POS',
      'Sales',
      'Inventory',
      'Reports',
      'Expenses',
      'Settings',
    ]) {
      if ((await railLink(page, name).count()) > 0) visible.push(name);
    }
    expect(visible).toEqual(['Dashboard', 'POS', 'Sales', 'Expenses']);
    expect(await railLink(page, 'Expenses').getAttribute('href')).toBe('/app/expenses');

    await railLink(page, 'Sales').click();
    await page.waitForURL('**/app/sales');
    const tabs = page.getByRole('navigation', { name: 'Sales' });
    expect(await tabs.getByRole('link').allTextContents()).toEqual(['Sales', 'Laybys']);
  });
});

describe('wrong PINs', () => {
  it('block the keypad for 1.5 s, 3 s and 6 s and say how many tries are left', async () => {
    const { page } = await freshPage();
    const { userId } = await ownerAtTheTill(page);
    await page.keyboard.press('Control+Shift+L');
    await pinHeading(page).waitFor();

    const expectedBlocks = [1500, 3000, 6000];
    for (const [index, block] of expectedBlocks.entries()) {
      await typePin(page, '0000');
      await expect
        .poll(() => messageLine(page).textContent())
        .toBe(`Too many wrong attempts. Try again in ${Math.ceil(block / 1000)}s.`);
      const started = Date.now();
      expect(await keypadKey(page, '1').isDisabled()).toBe(true);
      const gate = JSON.parse(
        (await page.evaluate((key) => localStorage.getItem(key), `tallo-gate-pin:${userId}`)) ??
          '{}',
      );
      expect(gate.fails).toBe(index + 1);
      // Typing while blocked does nothing.
      await typePin(page, '1');
      expect(await page.locator('[data-filled="true"]').count()).toBe(0);

      await expect
        .poll(() => keypadKey(page, '1').isEnabled(), { timeout: block + 2000 })
        .toBe(true);
      const waited = Date.now() - started;
      expect(waited).toBeGreaterThan(block - 600);
      expect(waited).toBeLessThan(block + 1200);
      expect(await messageLine(page).textContent()).toBe(`${4 - index} attempts left`);
    }

    await typePin(page, OWNER_PIN);
    await workspaceNav(page).waitFor();
    expect(
      await page.evaluate((key) => localStorage.getItem(key), `tallo-gate-pin:${userId}`),
    ).toBeNull();
  });
});

describe('a session the backend ended', () => {
  it('returns to the PIN screen on the next staff-session call', async () => {
    const { page } = await freshPage();
    const { email, userId } = await ownerAtTheTill(page);
    const token = JSON.parse((await staffRecord(page, userId)) ?? '{}').token as string;

    const other = nodeClient(suite.server);
    await other.auth.signInWithPassword({ email, password: PASSWORD });
    const locked = await other.rpc('lock_session', { p_token: token });
    expect(locked.error).toBeNull();

    const outcome = await posRpc(page, 'save_staff', {
      p_id: null,
      p_name: 'Too Late',
      p_permissions: ['sell'],
      p_pin: '97531',
      p_store: null,
      p_active: true,
    });
    expect(outcome.ok).toBe(false);
    expect(outcome.ok ? '' : outcome.message).toMatch(/locked/i);
    await pinHeading(page).waitFor();
    expect(await staffRecord(page, userId)).toBeNull();
    expect(await toast(page, 'Wrong PIN').count()).toBe(0);
  });
});
