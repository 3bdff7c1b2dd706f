/// <reference lib="dom" />
// The sale outbox in a real browser against the real server: sales queued while the
// network is cut (offline mode and aborted requests) are sent in order exactly once
// when it returns, a refused one waits with Retry and Discard, and a sale whose answer
// was lost after the server recorded it is resent and still recorded once.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page, Request, Route } from 'playwright-core';
import {
  checkoutDialog,
  cartWithOneItem,
  latestSales,
  mwk,
  saleCount,
  sql,
} from './checkoutHelpers';
import { posSuite, toast } from './posHelpers';
import { DEMO_OWNER_PIN, openTill, seedDemo } from './registerHelpers';

const suite = posSuite();

beforeAll(() => {
  seedDemo(suite.server);
});

const CHECKOUT = '**/rest/v1/rpc/checkout_ref';
const statusBar = (page: Page) => page.getByRole('status').filter({ hasText: /Online|Offline/ });

interface Queued {
  ref: string;
  at: string;
  total: number;
  args: { p_items: { product_id: string; qty: number }[] };
  error?: string;
}

async function outbox(page: Page): Promise<Queued[]> {
  return page.evaluate(() => {
    const key = Object.keys(localStorage).find((name) => name.startsWith('tallo-offline-'));
    return key ? (JSON.parse(localStorage.getItem(key) ?? '[]') as Queued[]) : [];
  });
}

/** Pays the cart in cash at exactly its total. */
async function payExactCash(page: Page): Promise<void> {
  await page.getByRole('button', { name: /^Charge MK/ }).click();
  await page.getByRole('button', { name: 'Exact cash' }).click();
  await page.getByRole('button', { name: 'Complete sale' }).click();
  await checkoutDialog(page).waitFor({ state: 'detached' });
}

/** Every checkout request the page sends, as sent. */
function watchCheckouts(page: Page): Record<string, unknown>[] {
  const sent: Record<string, unknown>[] = [];
  page.on('request', (request: Request) => {
    if (request.url().endsWith('/rest/v1/rpc/checkout_ref')) {
      sent.push(JSON.parse(request.postData() ?? '{}') as Record<string, unknown>);
    }
  });
  return sent;
}

const refusedRoute = (route: Route) => route.abort('internetdisconnected');

describe('sale outbox', () => {
  it('queues three sales while the network is cut and sends them in order once it returns', async () => {
    const { page, context, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    const before = saleCount(suite.server);
    // Every attempt to reach the checkout fails as a dropped connection would.
    await page.route(CHECKOUT, refusedRoute);

    const totals: number[] = [];
    for (const [index, search] of ['rice', 'beans', 'tea'].entries()) {
      totals.push(await cartWithOneItem(page, search));
      // The first and last are rung up in offline mode, the middle one online with the
      // request aborted on the way.
      const offline = index !== 1;
      if (offline) await context.setOffline(true);
      await payExactCash(page);
      await expect.poll(async () => (await outbox(page)).length).toBe(index + 1);
      await toast(page, `No internet, sale of ${mwk(totals[index])} saved on this device`)
        .last()
        .waitFor();
      if (offline && index === 0) await context.setOffline(false);
    }
    await statusBar(page).getByText('3 sales waiting to sync').waitFor();
    await statusBar(page).getByText('Offline, sales are saved on this device').waitFor();
    expect(saleCount(suite.server)).toBe(before);

    const queued = await outbox(page);
    expect(queued.map((entry) => entry.total)).toEqual(totals);
    // The middle sale now names an item the server does not know, so it is refused.
    await page.evaluate(() => {
      const key = Object.keys(localStorage).find((name) => name.startsWith('tallo-offline-'))!;
      const list = JSON.parse(localStorage.getItem(key)!) as Queued[];
      list[1].args.p_items[0].product_id = '00000000-0000-4000-8000-000000000000';
      localStorage.setItem(key, JSON.stringify(list));
    });

    const sent = watchCheckouts(page);
    await page.unroute(CHECKOUT, refusedRoute);
    await context.setOffline(false);

    const refusal = statusBar(page).getByText(`Offline sale ${mwk(totals[1])} not recorded:`);
    await refusal.waitFor();
    await statusBar(page).getByRole('button', { name: 'Retry' }).waitFor();
    await statusBar(page).getByRole('button', { name: 'Discard' }).waitFor();
    expect(await statusBar(page).getByText('waiting to sync').count()).toBe(0);

    expect(sent.map((body) => body.p_client_ref)).toEqual(queued.map((entry) => entry.ref));
    expect(sent.map((body) => body.p_occurred_at)).toEqual(queued.map((entry) => entry.at));
    expect(sent.every((body) => typeof body.p_token === 'string')).toBe(true);

    const recorded = latestSales(suite.server, 2).reverse();
    expect(saleCount(suite.server)).toBe(before + 2);
    expect(recorded.map((sale) => sale.ref)).toEqual([queued[0].ref, queued[2].ref]);
    expect(recorded[1].number).toBe(recorded[0].number + 1);
    // Dated when they were rung up, not when they reached the server.
    expect(recorded.map((sale) => Date.parse(sale.createdAt))).toEqual([
      Date.parse(queued[0].at),
      Date.parse(queued[2].at),
    ]);

    // Notifications sit beside the bar; let them go so nothing covers its buttons.
    await page.mouse.move(0, 0);
    await page.locator('[data-sonner-toast]').first().waitFor({ state: 'detached' });

    // Retry puts it back in line; it is refused again and stays.
    await statusBar(page).getByRole('button', { name: 'Retry' }).click();
    await expect.poll(() => sent.length, { timeout: 15_000 }).toBe(4);
    expect(sent[3].p_client_ref).toBe(queued[1].ref);
    await refusal.waitFor();
    await statusBar(page).getByRole('button', { name: 'Discard' }).click();
    await page
      .getByRole('alertdialog')
      .getByText('Discard this offline sale? It will not be recorded.')
      .waitFor();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Discard' }).click();
    await statusBar(page).waitFor({ state: 'detached' });
    expect(await outbox(page)).toEqual([]);
    expect(saleCount(suite.server)).toBe(before + 2);
    expect(errors).toEqual([]);
  });

  it('resends a sale whose answer was lost after the server recorded it, and keeps one sale', async () => {
    const { page, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    const total = await cartWithOneItem(page, 'rice');
    const before = saleCount(suite.server);

    // The first attempt reaches the server, which records the sale; its answer is lost.
    let first: { number: number } | null = null;
    await page.route(
      CHECKOUT,
      async (route) => {
        const path = new URL(route.request().url()).pathname;
        const answer = await route.fetch({ url: `${suite.server.url}${path}` });
        first = (await answer.json()) as { number: number };
        await route.abort('connectionreset');
      },
      { times: 1 },
    );
    const sent = watchCheckouts(page);

    await payExactCash(page);
    await toast(page, `No internet, sale of ${mwk(total)} saved on this device`).waitFor();
    // Online and unlocked: the sender resends at once.
    await expect.poll(() => sent.length, { timeout: 15_000 }).toBe(2);
    await expect.poll(async () => (await outbox(page)).length, { timeout: 15_000 }).toBe(0);

    expect(sent[1].p_client_ref).toBe(sent[0].p_client_ref);
    expect(saleCount(suite.server)).toBe(before + 1);
    const [sale] = latestSales(suite.server);
    expect(first).not.toBeNull();
    expect(sale.number).toBe(first!.number);
    expect(sale.ref).toBe(sent[0].p_client_ref);
    expect(
      Number(sql(suite.server, `SELECT count(*) FROM sales WHERE client_ref = '${sale.ref}'`)),
    ).toBe(1);
    expect(errors).toEqual([]);
  });

  it('starts offline without a kept copy: says so with Try again, and opens once the network returns', async () => {
    const { page, context, errors } = await suite.freshPage();
    await openTill(page, DEMO_OWNER_PIN);
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith('tallo-cache-')) localStorage.removeItem(key);
      }
    });
    await context.setOffline(true);
    await page.reload();
    await page.getByRole('heading', { name: "This page didn't load" }).waitFor();
    await statusBar(page).getByText('Offline, sales are saved on this device').waitFor();
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.getByRole('heading', { name: "This page didn't load" }).waitFor();

    await context.setOffline(false);
    await page.getByLabel('Search items by name or code').waitFor({ timeout: 30_000 });
    expect(errors).toEqual([]);
  });
});
