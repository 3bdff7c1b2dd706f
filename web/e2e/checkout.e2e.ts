/// <reference lib="dom" />
// Checkout on the demo shop in a real browser against the real server: cash with
// change and its receipt (the PDF rasterised and measured), a split, a layby, and an
// invoice in a store that works by approval.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  addItemInStock,
  cartWithOneItem,
  checkoutDialog,
  latestSales,
  mwk,
  readMoney,
  saleCount,
} from './checkoutHelpers';
import { posSuite, toast } from './posHelpers';
import { DEMO_OWNER_PIN, openTill, seedDemo, type DemoPins } from './registerHelpers';

const suite = posSuite();
let pins: DemoPins;
const scratch = mkdtempSync(join(tmpdir(), 'tallo-receipts-'));

beforeAll(() => {
  pins = seedDemo(suite.server);
});
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const button = (page: Page, name: string | RegExp) =>
  page.getByRole('button', { name, exact: typeof name === 'string' });
const footer = (page: Page) => checkoutDialog(page).locator('footer');

/** The next round thousand above the total, and a thousand more: change is due. */
const cashFor = (total: number) => Math.ceil(total / 1000) * 1000 + 1000;

const MM_PER_INCH = 25.4;
const DPI = 72;
const px = (mm: number) => (mm / MM_PER_INCH) * DPI;

/** Width and height of a PNG, from its header. */
function pngSize(path: string): { width: number; height: number } {
  const bytes = readFileSync(path);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** The page as 8-bit grey pixels (pdftoppm's PGM output). */
function greyPixels(pdf: string): {
  width: number;
  height: number;
  at: (x: number, y: number) => number;
} {
  const base = join(scratch, 'grey');
  const run = spawnSync('pdftoppm', ['-gray', '-r', String(DPI), '-singlefile', pdf, base]);
  if (run.status !== 0) throw new Error(`pdftoppm failed: ${run.stderr}`);
  const bytes = readFileSync(`${base}.pgm`);
  const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 40).toString('latin1'));
  if (!header) throw new Error('unexpected PGM header');
  const width = Number(header[1]);
  const height = Number(header[2]);
  const start = header[0].length;
  return { width, height, at: (x, y) => bytes[start + y * width + x] };
}

describe('checkout', () => {
  it('takes cash with change, opens the receipt and saves an 80 mm PDF that fits its content', async () => {
    const { page, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    const total = await cartWithOneItem(page, 'rice');
    const before = saleCount(suite.server);

    await button(page, /^Charge MK/).click();
    await checkoutDialog(page).getByRole('heading', { name: 'Take payment' }).waitFor();
    // The note field belongs to method picking; picking cash again keeps what was typed.
    await button(page, 'Other payment').click();
    const note =
      'Deliver to the back door of the shop on Monday morning, ask for Chisomo at the counter; '
        .repeat(2)
        .trim();
    await checkoutDialog(page).getByLabel('Order note').fill(note);
    await button(page, /^Cash/).click();
    expect(await button(page, 'Complete sale').isDisabled()).toBe(true);

    const cash = cashFor(total);
    await page.keyboard.type(String(cash));
    const change = cash - total;
    await footer(page).getByText('Change due').waitFor();
    expect(readMoney((await footer(page).locator('p + span').textContent()) ?? '')).toBe(change);
    await button(page, 'Complete sale').click();

    const receipt = page.getByRole('dialog', { name: 'Sale complete' });
    await receipt.waitFor();
    const [sale] = latestSales(suite.server);
    expect(saleCount(suite.server)).toBe(before + 1);
    expect(sale).toMatchObject({ status: 'completed', method: 'cash', total, paid: total });
    await receipt.getByText(`SALE RECEIPT #${sale.number} · ${mwk(total)}`).waitFor();
    await receipt.getByText('Change due').waitFor();
    expect(await receipt.getByText(mwk(change)).count()).toBeGreaterThan(0);
    // The register behind the dialog is empty again.
    expect(await page.getByRole('button', { name: /^Charge MK/ }).count()).toBe(0);

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      button(page, 'PDF').click(),
    ]);
    expect(download.suggestedFilename()).toBe(`tallo-receipt-${sale.number}.pdf`);
    const pdf = join(scratch, download.suggestedFilename());
    await download.saveAs(pdf);
    await toast(page, 'Receipt PDF downloaded.').waitFor();

    const run = spawnSync('pdftoppm', ['-png', '-r', String(DPI), pdf, join(scratch, 'page')]);
    expect(run.status, String(run.stderr)).toBe(0);
    const pages = readdirSync(scratch).filter((name) => /^page.*\.png$/.test(name));
    expect(pages).toHaveLength(1);
    const size = pngSize(join(scratch, pages[0]));
    expect(size.width).toBe(Math.round(px(80)));
    // The long note makes the receipt longer than the 84 mm floor.
    expect(size.height).toBeGreaterThan(px(120));

    const grey = greyPixels(pdf);
    const inkRows: number[] = [];
    let inkRight = 0;
    for (let y = 0; y < grey.height; y += 1) {
      for (let x = 0; x < grey.width; x += 1) {
        if (grey.at(x, y) < 128) {
          inkRows.push(y);
          inkRight = Math.max(inkRight, x);
        }
      }
    }
    // Wrapped text stays inside the 4 mm side margins, and the page ends 6 mm after the
    // position below the last line (itself one line's advance under its baseline), so
    // its height was measured from the content.
    expect(inkRight).toBeLessThanOrEqual(Math.ceil(px(76.5)));
    const blankBelow = grey.height - 1 - Math.max(...inkRows);
    expect(blankBelow).toBeGreaterThan(px(3));
    expect(blankBelow).toBeLessThan(px(15));

    const text = spawnSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }).stdout;
    const noteLines = text
      .split('\n')
      .filter((line) => /Chisomo|back door|Deliver|Monday/.test(line));
    expect(noteLines.length).toBeGreaterThan(2);
    expect(text).toContain(`*${sale.number}*`);
    expect(text).toContain('Thank you, keep this receipt.');

    await button(page, 'New sale').click();
    await receipt.waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('splits a sale over a mobile method and cash, giving change only out of cash', async () => {
    const { page, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    const total = await cartWithOneItem(page, 'beans');

    await button(page, /^Charge MK/).click();
    await button(page, 'Other payment').click();
    await checkoutDialog(page).getByRole('switch', { name: 'Split payment' }).click();
    await checkoutDialog(page).getByRole('combobox', { name: 'Method 1' }).click();
    await page.getByRole('option', { name: 'Airtel Money' }).click();
    await checkoutDialog(page).getByLabel('Payment 1 amount').fill('1000');
    await button(page, 'Add another payment').click();
    await checkoutDialog(page).getByRole('combobox', { name: 'Method 2' }).click();
    await page.getByRole('option', { name: 'Cash' }).click();
    const cash = total - 1000 + 500;
    await checkoutDialog(page).getByLabel('Payment 2 amount').fill(String(cash));
    await footer(page).getByText('Change due').waitFor();
    expect(readMoney((await footer(page).locator('p + span').textContent()) ?? '')).toBe(500);

    // More than twice the total cannot be taken.
    await checkoutDialog(page)
      .getByLabel('Payment 2 amount')
      .fill(String(total * 2));
    expect(await button(page, 'Complete sale').isDisabled()).toBe(true);
    await checkoutDialog(page).getByLabel('Payment 2 amount').fill(String(cash));

    await button(page, 'Complete sale').click();
    const receipt = page.getByRole('dialog', { name: 'Sale complete' });
    await receipt.getByText('Change due').waitFor();
    expect(await receipt.getByText(mwk(500)).count()).toBeGreaterThan(0);
    const [sale] = latestSales(suite.server);
    expect(sale).toMatchObject({ status: 'completed', method: 'split', total, paid: total });
    expect(errors).toEqual([]);
  });

  it('opens a layby with half the price as deposit', async () => {
    const { page, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    const total = await cartWithOneItem(page, 'salt');

    await button(page, 'Start layby').click();
    await checkoutDialog(page).getByRole('heading', { name: 'Start layby' }).waitFor();
    expect(await button(page, 'Open layby').isDisabled()).toBe(true);
    await button(page, /^Half amount · /).click();
    await checkoutDialog(page).getByLabel('Customer name *').fill('Chifundo Mwale');
    await button(page, 'Open layby').click();

    const receipt = page.getByRole('dialog', { name: 'Layby opened' });
    await receipt.waitFor();
    const [sale] = latestSales(suite.server);
    const half = Math.round((total / 2) * 100) / 100;
    expect(sale).toMatchObject({ status: 'layby_open', total, paid: half });
    await receipt.getByText(`LAYBY RECEIPT #${sale.number} · ${mwk(total)}`).waitFor();
    expect(errors).toEqual([]);
  });

  it('sends an invoice for approval in a store that works by approval', async () => {
    const { page, errors } = await suite.freshPage();
    // The cashier is bound to the approval branch.
    await openTill(page, pins.cashier);
    await page.getByText('Current invoice').waitFor();
    await addItemInStock(page, 'sugar');
    const before = saleCount(suite.server);
    await button(page, 'Send for approval').first().click();
    await checkoutDialog(page).getByText('Invoice total').waitFor();
    await checkoutDialog(page).getByText('No payment is taken now.').waitFor();
    await checkoutDialog(page).getByLabel('Note for approver').fill('Collect on Friday');
    await checkoutDialog(page).getByRole('button', { name: 'Send for approval' }).click();

    await checkoutDialog(page).waitFor({ state: 'detached' });
    const [sale] = latestSales(suite.server);
    expect(saleCount(suite.server)).toBe(before + 1);
    expect(sale.status).toBe('pending_approval');
    expect(sale.paid).toBe(0);
    await toast(page, `Invoice #${sale.number} sent for approval`).waitFor();
    expect(errors).toEqual([]);
  });
});
