/// <reference lib="dom" />
// What the checkout and outbox suites share: a cart with one item in stock, the
// amounts the page shows, and the server's own record of the sales.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import type { TestServer } from './harness';
import { cart, searchBox } from './registerHelpers';

export const MINUS = '\u2212';

/** An amount as the money formatter writes it ("MK3,500", "MK1,250.50"). */
export function readMoney(text: string): number {
  const found = /(−|-)?[^\d−-]*([\d,]+(?:\.\d+)?)/.exec(text.trim());
  if (!found) throw new Error(`no amount in "${text}"`);
  const value = Number(found[2].replace(/,/g, ''));
  return found[1] ? -value : value;
}

/** Written as the page writes kwacha: grouped, no decimals for whole amounts. */
export function mwk(amount: number): string {
  const [whole, cents] = Math.abs(amount).toFixed(2).split('.');
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  return `${amount < 0 ? MINUS : ''}MK${grouped}${cents === '00' ? '' : `.${cents}`}`;
}

/** Searches and puts the first item with stock into the cart. */
export async function addItemInStock(page: Page, search: string): Promise<void> {
  await searchBox(page).fill(search);
  await page
    .getByRole('button', { name: / in stock$/ })
    .first()
    .click();
  await cart(page).getByRole('listitem').first().waitFor();
}

/** One item with stock in the cart of a direct store; answers the cart total. */
export async function cartWithOneItem(page: Page, search: string): Promise<number> {
  await addItemInStock(page, search);
  return chargeTotal(page);
}

/** The total on the register's charge button. */
export async function chargeTotal(page: Page): Promise<number> {
  const charge = page.getByRole('button', { name: /^Charge MK/ }).first();
  await charge.waitFor();
  return readMoney((await charge.textContent()) ?? '');
}

export const checkoutDialog = (page: Page) => page.getByRole('dialog');

/** One value from the server's database (the e2e server runs on SQLite). */
export function sql(server: TestServer, query: string): string {
  const run = spawnSync('sqlite3', ['-readonly', join(server.dataDir, 'tallo.db'), query], {
    encoding: 'utf8',
  });
  if (run.status !== 0) throw new Error(`sqlite3 failed: ${run.stderr}`);
  return run.stdout.trim();
}

export interface SaleRow {
  number: number;
  status: string;
  method: string;
  total: number;
  paid: number;
  ref: string;
  createdAt: string;
}

/** The newest sales, newest first; money is stored in cents. */
export function latestSales(server: TestServer, count = 1): SaleRow[] {
  const out = sql(
    server,
    `SELECT number, status, coalesce(payment_method,''), total, paid, coalesce(client_ref,''), created_at FROM sales ORDER BY number DESC LIMIT ${count}`,
  );
  return out
    .split('\n')
    .filter(Boolean)
    .map((line) => {
      const [number, status, method, total, paid, ref, createdAt] = line.split('|');
      return {
        number: Number(number),
        status,
        method,
        total: Number(total) / 100,
        paid: Number(paid) / 100,
        ref,
        createdAt,
      };
    });
}

export const saleCount = (server: TestServer) => Number(sql(server, 'SELECT count(*) FROM sales'));
