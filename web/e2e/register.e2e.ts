/// <reference lib="dom" />
// The register on the demo shop in a real browser against the real server: finding
// items, scanning, the keypad, the cart's dialogs, parked sales and selling offline.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { posRpc, posSuite, toast } from './posHelpers';
import {
  cart,
  DEMO_OWNER_PIN,
  demoCode,
  openTill,
  scan,
  searchBox,
  seedDemo,
  tile,
  type DemoPins,
} from './registerHelpers';

const suite = posSuite();
let pins: DemoPins;

beforeAll(() => {
  pins = seedDemo(suite.server);
});

// Demo items by their place in the demo range.
const SUGAR_1KG = 3;
const CANDLES_3 = 78;

const cartLine = (page: Page, name: string) =>
  cart(page).getByRole('listitem').filter({ hasText: name });
const cartSubtitle = (page: Page) => cart(page).locator('header p');
const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const dialog = (page: Page, name: string) => page.getByRole('dialog', { name });

async function addBySearch(page: Page, text: string, name: string) {
  await searchBox(page).fill(text);
  await tile(page, name).click();
  await cartLine(page, name).waitFor();
}

/** The ids the till remembers as recently sold, by name. */
async function recentIds(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => {
    const key = Object.keys(localStorage).find((name) => name.startsWith('tallo-recent-'));
    const list = JSON.parse(localStorage.getItem(key ?? '') ?? '[]') as {
      id: string;
      name: string;
    }[];
    return Object.fromEntries(list.map((item) => [item.name, item.id]));
  });
}

describe('finding items', () => {
  it('searches by name and code, and browses a collection at its discount', async () => {
    const { page, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);

    await searchBox(page).fill('sugar');
    await tile(page, 'Sugar 1 kg').waitFor();
    expect(await page.getByRole('button', { name: /^Sugar / }).count()).toBe(4);

    // Wildcards match only themselves; a comma or parenthesis is a space.
    for (const text of ['%', '_']) {
      await searchBox(page).fill(text);
      await page.getByText('No matching items.').waitFor();
    }
    await searchBox(page).fill('(sugar),1 kg');
    await expect.poll(() => page.getByRole('button', { name: /^Sugar / }).count()).toBe(1);

    await searchBox(page).fill(`  ${demoCode(SUGAR_1KG)} `);
    await expect.poll(() => page.getByRole('button', { name: /^Sugar / }).count()).toBe(1);

    await button(page, 'Back to school').click();
    expect(await searchBox(page).inputValue()).toBe('');
    await expect
      .poll(() => tile(page, 'Exercise book 6-pack').getAttribute('aria-label'))
      .toMatch(/^Exercise book 6-pack, MK540, \d+ in stock$/);
    await tile(page, 'Exercise book 6-pack').click();
    await cartLine(page, 'Exercise book 6-pack').waitFor();

    // The charge buttons hand the cart to checkout.
    await button(page, 'Charge MK540').click();
    await dialog(page, 'Take payment').waitFor();
    await page.keyboard.press('Escape');
    await button(page, 'Start layby').click();
    await dialog(page, 'Start layby').waitFor();
    await page.keyboard.press('Escape');
    expect(errors).toEqual([]);
  });
});

describe('code entry', () => {
  it('adds by scanner burst, ignores a burst typed into the search box, and edits the line', async () => {
    const { page } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);

    await scan(page, demoCode(SUGAR_1KG));
    await cartLine(page, 'Sugar 1 kg').waitFor();
    await scan(page, demoCode(SUGAR_1KG));
    await expect.poll(() => cartSubtitle(page).textContent()).toBe('Limbe Main · 2 items');

    // Into the focused search box a scan is only text to search for.
    await searchBox(page).click();
    await page.keyboard.type(demoCode(CANDLES_3), { delay: 4 });
    await page.keyboard.press('Enter');
    await tile(page, 'Candles 3-pack').waitFor();
    expect(await cartLine(page, 'Candles 3-pack').count()).toBe(0);

    await cartLine(page, 'Sugar 1 kg')
      .getByRole('button', { name: /Sugar 1 kg/ })
      .click();
    const editor = dialog(page, 'Sugar 1 kg');
    await editor.getByLabel('Quantity', { exact: true }).fill('5');
    await editor.getByLabel('Note on this item').fill('  Gift wrap ');
    await editor.getByLabel('Line discount').fill('280');
    await expect.poll(() => editor.textContent()).toContain('Line total');
    await editor.getByRole('button', { name: 'Done' }).click();
    await cartLine(page, 'Sugar 1 kg').getByText('Gift wrap', { exact: true }).waitFor();
    expect(await cartSubtitle(page).textContent()).toBe('Limbe Main · 5 items');
    // 5 × 2,800 less 280 off.
    expect(await cart(page).getByText('MK13,720').count()).toBeGreaterThan(0);

    await cartLine(page, 'Sugar 1 kg')
      .getByRole('button', { name: /Sugar 1 kg/ })
      .click();
    await dialog(page, 'Sugar 1 kg').getByRole('button', { name: 'Remove' }).click();
    await toast(page, 'Removed Sugar 1 kg').getByRole('button', { name: 'Undo' }).click();
    // The line comes back as it was; its discount does not.
    await cartLine(page, 'Gift wrap').waitFor();
    expect(await cart(page).getByText('MK14,000').count()).toBeGreaterThan(0);
    await button(page, 'Clear').click();
    await cart(page).getByText('Tap items to add them.').waitFor();
    await toast(page, 'Cleared the sale').getByRole('button', { name: 'Undo' }).click();
    await cartLine(page, 'Gift wrap').waitFor();
  });

  it('keypad: a lone 0 gives way, twelve digits at most, and an unknown code becomes a new item', async () => {
    const { page } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    await page.getByRole('radio', { name: 'Keypad' }).click();
    const display = page.getByRole('status', { name: 'Item code' });
    for (const digit of '05') await button(page, digit).click();
    expect(await display.textContent()).toBe('5');
    for (const digit of '123456789012') await button(page, digit).click();
    expect(await display.textContent()).toBe('512345678901');
    await button(page, 'Clear').first().click();

    for (const digit of '4455') await button(page, digit).click();
    await button(page, 'Add item').click();
    await toast(page, 'No item matches code 4455').waitFor();
    const quick = dialog(page, 'New item with this code');
    await quick.getByText('Nothing in stock carries 4455.', { exact: false }).waitFor();
    await quick.getByLabel('Name').fill('Zitumbuwa');
    await quick.getByLabel('Selling price').fill('150');
    await quick.getByRole('button', { name: 'Add and put in sale' }).click();
    await toast(page, 'Zitumbuwa added').waitFor();
    await cartLine(page, 'Zitumbuwa').waitFor();

    // The keypad kept the code, so adding it again finds the new item.
    await button(page, 'Add item').click();
    await expect.poll(() => cartSubtitle(page).textContent()).toBe('Limbe Main · 2 items');
    expect(await display.textContent()).toBe('0');
  });
});

describe('the cart', () => {
  it('shows a capped cashier the approval note once a line passes the cap', async () => {
    const { page } = await suite.freshPage();
    await openTill(page, pins.cashier);
    await cart(page).getByRole('heading', { name: 'Current invoice' }).waitFor();
    await addBySearch(page, 'rice', 'Rice 1 kg');
    await tile(page, 'Rice 1 kg').click();
    await addBySearch(page, 'sugar', 'Sugar 250 g');

    await button(page, 'Add discount').click();
    const discounts = dialog(page, 'Discounts');
    // 100 off a line of 850 is past 10 %, though the cart of 7,850 stays under.
    await discounts.getByLabel('Discount for Sugar 250 g').fill('100');
    await discounts.getByText('over cap').waitFor();
    await discounts.getByRole('alert').filter({ hasText: 'This is past your 10% cap.' }).waitFor();
    await discounts.getByRole('button', { name: 'Apply MK100 off' }).click();
    await cart(page).getByText('Discount', { exact: true }).waitFor();
    await button(page, 'Send for approval').waitFor();

    await cartLine(page, 'Rice 1 kg')
      .getByRole('button', { name: /Rice 1 kg/ })
      .click();
    const editor = dialog(page, 'Rice 1 kg');
    await editor.getByLabel('Line discount').fill('701');
    await editor
      .getByText(
        'Up to 10% off per line and on the basket. More needs an approval PIN at checkout.',
      )
      .waitFor();
  });

  it('keeps customer and order note, holds and resumes with a swap, and drops a deactivated item', async () => {
    const { page } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);

    await cart(page)
      .getByRole('button', { name: /Add customer/ })
      .click();
    const customer = dialog(page, 'Customer');
    await customer.getByLabel('Customer name *').fill('Grace Phiri');
    await customer.getByLabel('Phone').fill('12');
    await customer.getByRole('button', { name: 'Save customer' }).click();
    await toast(page, 'Enter a phone number with at least 6 digits.').waitFor();
    await customer.getByLabel('Phone').fill('0999 123 456');
    await customer.getByRole('button', { name: 'Save customer' }).click();
    await cart(page).getByText('GP', { exact: true }).waitFor();

    await button(page, 'Order note').click();
    await dialog(page, 'Order note').getByLabel('Order note').fill('Deliver on Monday');
    await page.keyboard.press('Enter');
    await cart(page).getByText('Deliver on Monday').waitFor();

    await addBySearch(page, 'salt', 'Salt 1 kg');
    await addBySearch(page, 'beans', 'Beans 1 kg');
    await button(page, 'Hold sale').click();
    await toast(page, 'Sale held, resume it any time').waitFor();
    await cart(page).getByText('Tap items to add them.').waitFor();
    await cart(page).getByText('Grace Phiri').waitFor();
    await cart(page).getByText('Deliver on Monday').waitFor();
    await cart(page).getByText('Held sales (1)').waitFor();

    const ids = await recentIds(page);
    const off = await posRpc(page, 'save_product', {
      p_store: null,
      p_id: ids['Beans 1 kg'],
      p_name: 'Beans 1 kg',
      p_sku: null,
      p_category: 'Groceries',
      p_price: 4200,
      p_cost: 0,
      p_active: false,
      p_reorder_point: 10,
    });
    expect(off.ok, JSON.stringify(off)).toBe(true);

    await addBySearch(page, 'candles', 'Candles 3-pack');
    await button(page, 'Resume').click();
    await toast(page, 'Held sale resumed').waitFor();
    await cartLine(page, 'Salt 1 kg').waitFor();
    expect(await cartLine(page, 'Beans 1 kg').count()).toBe(0);
    expect(await cartLine(page, 'Candles 3-pack').count()).toBe(0);
    // The open cart took the resumed one's place in the list.
    await cart(page).getByText('Held sales (1)').waitFor();
    await button(page, 'Discard held sale').click();
    await expect
      .poll(() =>
        cart(page)
          .getByText(/Held sales/)
          .count(),
      )
      .toBe(0);
  });
});

describe('offline', () => {
  it('finds a recent item by its code, and says an unknown code is not on this device', async () => {
    const { page, context } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    await addBySearch(page, 'candles', 'Candles 3-pack');
    await searchBox(page).fill('');
    await page.getByText('Recent on this till').waitFor();

    await context.setOffline(true);
    await scan(page, demoCode(CANDLES_3));
    await expect.poll(() => cartSubtitle(page).textContent()).toBe('Limbe Main · 2 items');
    await scan(page, '99887766');
    await toast(
      page,
      'No internet, that code is not on this device. Items already in the sale can still be charged.',
    ).waitFor();
    expect(await dialog(page, 'New item with this code').count()).toBe(0);
    await context.setOffline(false);
  });
});
