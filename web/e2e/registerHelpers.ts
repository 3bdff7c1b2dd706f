/// <reference lib="dom" />
// The demo business for the register suites: written into the running server's data
// folder by the server's own demo command, then opened through the pages.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { PASSWORD, REPO_DIR, signInThroughPage, type TestServer } from './harness';
import { pinHeading, typePin } from './posHelpers';

export const DEMO_EMAIL = 'owner@demo.tallo.test';
export const DEMO_OWNER_PIN = '2468';

export interface DemoPins {
  owner: string;
  manager: string;
  cashier: string;
}

function serverBinary(): string {
  return process.env.TALLO_SERVER_BIN ?? join(REPO_DIR, 'build/test/server/tallo-server');
}

/** Fills the server's database with the demo shop; answers the staff PINs it printed. */
export function seedDemo(server: TestServer, extra: string[] = []): DemoPins {
  const run = spawnSync(
    serverBinary(),
    [
      'demo',
      `--data=${server.dataDir}`,
      `--email=${DEMO_EMAIL}`,
      `--password=${PASSWORD}`,
      `--owner-pin=${DEMO_OWNER_PIN}`,
      ...extra,
    ],
    { encoding: 'utf8' },
  );
  if (run.status !== 0) throw new Error(`demo failed: ${run.stderr}`);
  const pin = (label: string) => {
    const found = new RegExp(`${label}:\\s+(\\d+)`).exec(run.stdout);
    if (!found) throw new Error(`demo printed no ${label} PIN:\n${run.stdout}`);
    return found[1];
  };
  return { owner: pin('Owner PIN'), manager: pin('Manager'), cashier: pin('Cashier') };
}

/** The EAN-13 code of the demo's n-th item (1 is "Sugar 250 g"). */
export function demoCode(serial: number): string {
  const body = String(600_100_000_000 + serial * 37).padStart(12, '0');
  let sum = 0;
  for (let i = 0; i < 12; i += 1) sum += Number(body[i]) * (i % 2 === 0 ? 1 : 3);
  return body + String((10 - (sum % 10)) % 10);
}

/** Signs the demo account in and unlocks the till with a PIN, landing on the register. */
export async function openTill(page: Page, pin: string): Promise<void> {
  page.setDefaultTimeout(15_000);
  await signInThroughPage(page, DEMO_EMAIL);
  await pinHeading(page).waitFor();
  await typePin(page, pin);
  await searchBox(page).waitFor();
}

export const searchBox = (page: Page) => page.getByLabel('Search items by name or code');
export const cart = (page: Page) => page.getByRole('region', { name: /^Current (sale|invoice)$/ });
export const tile = (page: Page, name: string) =>
  page.getByRole('button', { name: new RegExp(`^${name}, `) });

/**
 * Sends a code as a keyboard-wedge scanner does: a burst of key presses a few
 * milliseconds apart, ended by Enter, with nothing focused. The keys are dispatched in
 * the page, so the machine's load cannot stretch the gaps as driver round trips would.
 */
export async function scan(page: Page, code: string, gapMs = 3): Promise<void> {
  await page.evaluate(
    async ([text, gap]) => {
      (document.activeElement as HTMLElement | null)?.blur();
      const press = (key: string) =>
        document.body.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
      for (const key of [...text, 'Enter']) {
        press(key);
        await new Promise((done) => setTimeout(done, gap));
      }
    },
    [code, gapMs] as const,
  );
}
