/// <reference lib="dom" />
// What the POS and set-up suites share: the owner's account made through the pages,
// and a way to reach the page's own POS context for staff-session calls no screen
// makes yet.
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import {
  createAccount,
  E2E_ORIGIN,
  E2E_WEB_OUT,
  newContext,
  newPage,
  nodeClient,
  PASSWORD,
  signInThroughPage,
  startE2E,
  WIDE,
  type E2E,
  type TestServer,
} from './harness';

export const OWNER_PIN = '4826';

const BACKEND_PATHS = /^\/(auth|rest|storage)\/v1\//;

/**
 * Serves the built interface to the browser from disk, leaving every backend request
 * to the server. Needed while the server's own file answers arrive without a body.
 */
export async function serveInterfaceFromDisk(context: BrowserContext): Promise<void> {
  await context.route(`${E2E_ORIGIN}/**`, async (route) => {
    const path = new URL(route.request().url()).pathname;
    if (BACKEND_PATHS.test(path)) return route.continue();
    const file = join(E2E_WEB_OUT, decodeURIComponent(path));
    const found = file.startsWith(E2E_WEB_OUT) && existsSync(file) && statSync(file).isFile();
    return route.fulfill({ path: found ? file : join(E2E_WEB_OUT, 'index.html') });
  });
}

/**
 * Installed before the page's scripts: React reports every committed root to this
 * stand-in for its developer-tools hook, so a test can find the POS context.
 */
export async function watchReactRoots(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const roots = new Set<unknown>();
    Object.assign(window, {
      __talloRoots: roots,
      __REACT_DEVTOOLS_GLOBAL_HOOK__: {
        supportsFiber: true,
        renderers: new Map(),
        inject: () => 1,
        onCommitFiberRoot: (_id: number, root: unknown) => roots.add(root),
        onCommitFiberUnmount: () => undefined,
        onPostCommitFiberRoot: () => undefined,
        checkDCE: () => undefined,
      },
    });
  });
}

export type RpcOutcome = { ok: true; data: unknown } | { ok: false; message: string };

/** Calls `rpc` of the page's POS context, exactly as a screen would. */
export function posRpc(page: Page, name: string, args: object): Promise<RpcOutcome> {
  return page.evaluate(
    async ([procedure, params]) => {
      type Context = { rpc?: unknown; unlock?: unknown };
      type Fiber = {
        child: Fiber | null;
        sibling: Fiber | null;
        memoizedProps?: { value?: Context };
      };
      const roots = (window as unknown as { __talloRoots: Set<{ current: Fiber }> }).__talloRoots;
      for (const root of roots) {
        const stack: Fiber[] = [root.current];
        while (stack.length > 0) {
          const fiber = stack.pop()!;
          const value = fiber.memoizedProps?.value;
          if (typeof value?.rpc === 'function' && typeof value?.unlock === 'function') {
            const rpc = value.rpc as (name: string, args: object) => Promise<unknown>;
            return rpc(procedure, params).then(
              (data) => ({ ok: true as const, data }),
              (error: Error) => ({ ok: false as const, message: error.message }),
            );
          }
          if (fiber.child) stack.push(fiber.child);
          if (fiber.sibling) stack.push(fiber.sibling);
        }
      }
      throw new Error('no POS context on the page');
    },
    [name, args] as const,
  );
}

/** A new account signed in on the page, which then shows the business set-up form. */
export async function signedInWithoutBusiness(
  server: TestServer,
  page: Page,
): Promise<{ email: string; userId: string }> {
  const email = await createAccount(server);
  const { data, error } = await nodeClient(server).auth.signInWithPassword({
    email,
    password: PASSWORD,
  });
  if (error) throw error;
  await signInThroughPage(page, email);
  await page.getByRole('heading', { name: 'Set up your business' }).waitFor();
  return { email, userId: data.user.id };
}

/** Fills the set-up form with a name, an owner and the owner PIN, then creates the business. */
export async function setUpBusiness(page: Page, name = 'Chikondi Hardware'): Promise<void> {
  await page.getByLabel('Business name').fill(name);
  await page.getByLabel('Your name').fill('Grace Banda');
  await page.getByLabel('Your owner PIN').fill(OWNER_PIN);
  await page.getByRole('button', { name: 'Create business' }).click();
  await page.getByRole('heading', { name: 'Enter your PIN' }).waitFor();
}

/** Types a PIN on the keyboard, as a cashier at a till with a keyboard would. */
export async function typePin(page: Page, pin: string): Promise<void> {
  for (const digit of pin) await page.keyboard.press(digit);
}

export const workspaceNav = (page: Page) => page.locator('nav[aria-label="Tallo"]').first();
export const pinHeading = (page: Page) => page.getByRole('heading', { name: 'Enter your PIN' });
export const toast = (page: Page, text: string) =>
  page.locator('[data-sonner-toast]').filter({ hasText: text });
export const staffRecord = (page: Page, userId: string) =>
  page.evaluate((key) => localStorage.getItem(key), `pos-staff-${userId}`);

/**
 * One server and browser for the suite, and fresh pages on it that get the interface
 * from disk and report React's roots.
 */
export function posSuite() {
  let e2e: E2E | undefined;
  const contexts: BrowserContext[] = [];
  beforeAll(async () => {
    e2e = await startE2E();
  });
  afterAll(async () => {
    for (const context of contexts) await context.close().catch(() => undefined);
    await e2e?.stop();
  });
  const started = (): E2E => {
    if (!e2e) throw new Error('the suite has not started');
    return e2e;
  };
  return {
    get server(): TestServer {
      return started().server;
    },
    async freshPage(viewport = WIDE) {
      const context = await newContext(started().browser, viewport);
      await serveInterfaceFromDisk(context);
      contexts.push(context);
      const opened = await newPage(context);
      await watchReactRoots(opened.page);
      return { ...opened, context };
    },
  };
}
