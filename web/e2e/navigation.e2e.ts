/// <reference lib="dom" />
// Routes, guards, titles and the workspace around the pages, in a real browser.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import {
  createAccount,
  NARROW,
  newContext,
  newPage,
  nodeClient,
  PASSWORD,
  signInThroughPage,
  startE2E,
  WIDE,
  type E2E,
} from './harness';

let e2e: E2E;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  e2e = await startE2E();
});
afterAll(async () => {
  for (const context of contexts) await context.close().catch(() => undefined);
  await e2e?.stop();
});

async function freshPage(viewport = WIDE): Promise<{ page: Page; errors: string[] }> {
  const context = await newContext(e2e.browser, viewport);
  contexts.push(context);
  return newPage(context);
}

/**
 * An account with a business whose owner is unlocked on the page: the business is
 * created and the PIN session opened through the backend, the account signed in
 * through the page, and the staff session handed to the page as the PIN screen would.
 */
async function openWorkspace(page: Page): Promise<void> {
  const email = await createAccount(e2e.server);
  const client = nodeClient(e2e.server);
  const { data, error } = await client.auth.signInWithPassword({ email, password: PASSWORD });
  if (error) throw error;
  const setup = await client.rpc('setup_business', {
    p_name: 'Chikondi Hardware',
    p_currency: 'MWK',
    p_store_name: 'Limbe',
    p_store_type: 'direct',
    p_owner_name: 'Grace Banda',
    p_pin: '4826',
    p_payment_methods: ['cash'],
  });
  if (setup.error) throw new Error(setup.error.message);
  const unlock = await client.rpc('unlock_with_pin', { p_pin: '4826', p_device_id: 'e2e-device' });
  if (unlock.error) throw new Error(unlock.error.message);

  await signInThroughPage(page, email);
  await page.waitForURL('**/app');
  await page.evaluate(([key, session]) => localStorage.setItem(key, JSON.stringify(session)), [
    `pos-staff-${data.user.id}`,
    unlock.data,
  ] as const);
  await page.reload();
  await page.getByRole('navigation', { name: 'Tallo' }).first().waitFor();
}

const railLink = (page: Page, name: string) =>
  page.locator('nav[aria-label="Tallo"]').first().getByRole('link', { name, exact: true });

describe('outside the host', () => {
  it.each([
    ['/', '/', 'Tallo POS | The lite POS for African shops that works offline'],
    ['/shell', '/', 'Tallo POS | The lite POS for African shops that works offline'],
    ['/app', '/auth', 'Sign in | Tallo'],
    ['/app/sales/42', '/auth', 'Sign in | Tallo'],
  ])('%s shows %s titled %s', async (path, landing, title) => {
    const { page, errors } = await freshPage();
    await page.goto(path);
    await page.waitForURL((url) => url.pathname === landing);
    await expect.poll(() => page.title()).toBe(title);
    expect(errors).toEqual([]);
  });

  it('shows the not-found screen with the path for an unknown address', async () => {
    const { page } = await freshPage();
    await page.goto('/app/no-such-page');
    await page.getByRole('heading', { name: 'Page not found' }).waitFor();
    expect(await page.locator('code').textContent()).toBe('/app/no-such-page');
    await expect.poll(() => page.title()).toBe('Tallo POS | Point of sale, inventory and layby');
    await page.getByRole('link', { name: 'Open sign in' }).click();
    await page.waitForURL('**/auth');
  });

  it('asks about cookies once, after a short pause, and remembers the answer', async () => {
    const { page } = await freshPage();
    await page.goto('/');
    const notice = page.getByRole('dialog', { name: 'Cookie consent' });
    await notice.waitFor();
    await notice.getByRole('button', { name: 'Necessary only' }).click();
    await notice.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('tallo-cookie-consent'))).toBe(
      'necessary',
    );
    await page.reload();
    await page.waitForTimeout(1200);
    expect(await notice.count()).toBe(0);
  });
});

describe('workspace', () => {
  it('gives the owner every group, the tabs of the current group and the page titles', async () => {
    const { page, errors } = await freshPage();
    await openWorkspace(page);
    for (const name of ['Dashboard', 'POS', 'Sales', 'Inventory', 'Reports', 'Settings']) {
      expect(await railLink(page, name).count(), name).toBe(1);
    }
    expect(await railLink(page, 'POS').getAttribute('aria-current')).toBe('page');
    await expect.poll(() => page.title()).toBe('Register | Tallo');

    await page.goto('/app/sales/5f1c0c1e');
    await expect.poll(() => page.title()).toBe('Sale details | Tallo');
    expect(await railLink(page, 'Sales').getAttribute('aria-current')).toBe('page');
    const tabs = page.getByRole('navigation', { name: 'Sales' });
    // A direct-sale store has no approvals tab.
    expect(await tabs.getByRole('link').allTextContents()).toEqual(['Sales', 'Laybys']);
    expect(await tabs.getByRole('link', { name: 'Sales' }).getAttribute('aria-current')).toBe(
      'page',
    );

    await railLink(page, 'Settings').click();
    await page.waitForURL('**/app/business');
    expect(
      await page.getByRole('navigation', { name: 'Settings' }).getByRole('link').allTextContents(),
    ).toEqual(['Business', 'Locations', 'Staff']);

    await page.goto('/app/stores?add=1&junk=2');
    await expect.poll(() => new URL(page.url()).search).toBe('?add=1');
    expect(errors).toEqual([]);
  });

  it('switches the language from the account menu', async () => {
    const { page } = await freshPage();
    await openWorkspace(page);
    await page.getByRole('button', { name: 'Account menu' }).first().click();
    await page.getByRole('menuitemradio', { name: 'Chichewa' }).click();
    await expect.poll(() => page.evaluate(() => document.documentElement.lang)).toBe('ny');
    expect(await railLink(page, 'Dashboard').count()).toBe(0);
  });

  it('locks with Ctrl+Shift+L, leaving the account signed in', async () => {
    const { page } = await freshPage();
    await openWorkspace(page);
    const staffKeys = () =>
      page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('pos-staff-')));
    expect(await staffKeys()).toHaveLength(1);
    await page.keyboard.press('Control+Shift+KeyL');
    await page.locator('nav[aria-label="Tallo"]').first().waitFor({ state: 'detached' });
    expect(await staffKeys()).toEqual([]);
    // The account stays signed in: the PIN screen, not the sign-in page.
    await page.getByText('Enter your PIN').waitFor();
    expect(new URL(page.url()).pathname).toBe('/app');
  });

  it('uses a header and a bottom bar on a narrow screen, and signs out from the menu', async () => {
    const { page } = await freshPage(NARROW);
    await openWorkspace(page);
    const bottom = page.locator('nav[aria-label="Tallo"]').last();
    expect(await bottom.getByRole('link').allTextContents()).toEqual([
      'Dashboard',
      'POS',
      'Sales',
      'Inventory',
      'Reports',
    ]);
    expect(await page.getByRole('combobox', { name: 'Stores' }).textContent()).toContain('Limbe');
    await page.getByRole('button', { name: 'Account menu' }).last().click();
    await page.getByRole('menuitem', { name: 'Sign out' }).click();
    await page.waitForURL('**/auth');
    const left = await page.evaluate(() =>
      Object.keys(localStorage).filter(
        (key) => key.startsWith('pos-staff-') || key.startsWith('sb-'),
      ),
    );
    expect(left).toEqual([]);
  });
});
