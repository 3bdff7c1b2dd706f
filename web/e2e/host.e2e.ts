/// <reference lib="dom" />
// The interface as it runs inside the desktop host, with the host's command bridge
// stood in for by a page script: routes in the fragment, the start-up wait for the
// offline restore, and no landing page or cookie notice.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { createAccount, newContext, newPage, PASSWORD, startE2E, type E2E } from './harness';

let e2e: E2E;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  e2e = await startE2E();
});
afterAll(async () => {
  for (const context of contexts) await context.close().catch(() => undefined);
  await e2e?.stop();
});

// The bridge answers every command; the restore's first read waits until the test
// releases it, so the start-up wait can be seen.
function installBridge(): void {
  const calls: string[] = [];
  let release: () => void = () => {};
  const restoreHeld = new Promise<void>((done) => {
    release = done;
  });
  Object.assign(window, {
    __hostCalls: calls,
    __releaseRestore: () => release(),
    __HOST_INTERNALS__: {
      invoke: async (command: string) => {
        calls.push(command);
        if (command === 'cache_all') {
          await restoreHeld;
          return [];
        }
        return command === 'outbox_all' ? [] : null;
      },
    },
  });
}

async function hostPage(): Promise<Page> {
  const context = await newContext(e2e.browser);
  contexts.push(context);
  await context.addInitScript(installBridge);
  return (await newPage(context)).page;
}

const releaseRestore = (page: Page) =>
  page.evaluate(() => (window as unknown as { __releaseRestore: () => void }).__releaseRestore());

describe('inside the host', () => {
  it('goes from the start straight to sign-in, keeping the route in the fragment', async () => {
    const page = await hostPage();
    await page.goto('/');
    await page.waitForURL((url) => url.hash === '#/auth');
    expect(new URL(page.url()).pathname).toBe('/');
    await page.getByRole('heading', { name: 'Welcome back.' }).waitFor();
    await page.waitForTimeout(1000);
    expect(await page.getByRole('dialog', { name: 'Cookie consent' }).count()).toBe(0);
    expect(await page.getByText('The lite POS for African shops').count()).toBe(0);
  });

  it('shows "Opening the till…" until the offline restore has finished', async () => {
    const email = await createAccount(e2e.server);
    const page = await hostPage();
    await page.goto('/#/auth');
    await page.getByLabel('Business email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await page.locator('form button[type="submit"]').click();
    await page.waitForURL((url) => url.hash === '#/app');
    await page.getByText('Opening the till…').waitFor();
    await page.waitForTimeout(500);
    expect(await page.getByRole('heading', { name: 'Set up your business' }).count()).toBe(0);

    await releaseRestore(page);
    await page.getByRole('heading', { name: 'Set up your business' }).waitFor();
    expect(await page.getByText('Opening the till…').count()).toBe(0);
  });
});
