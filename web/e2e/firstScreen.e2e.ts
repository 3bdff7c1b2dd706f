/// <reference lib="dom" />
// The compressed JavaScript a fresh visitor's browser fetches before the first screen
// (the sign-in form) appears, against the interface's budget of 150 KB.
import { gzipSync } from 'node:zlib';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { newContext, newPage, startE2E, type E2E } from './harness';

const BUDGET_BYTES = 150 * 1024;

let e2e: E2E;
beforeAll(async () => {
  e2e = await startE2E();
});
afterAll(async () => {
  await e2e?.stop();
});

it('fetches at most 150 KB of compressed JavaScript before the sign-in form shows', async () => {
  const context = await newContext(e2e.browser);
  const { page, errors } = await newPage(context);
  const bodies = new Map<string, Promise<Buffer>>();
  page.on('response', (response) => {
    if (response.request().resourceType() === 'script') bodies.set(response.url(), response.body());
  });
  // The moment the form is first in the document, in the page's own clock.
  await page.addInitScript(() => {
    const seen = () => {
      if (!document.querySelector('form')) return false;
      (window as unknown as { firstScreenAt: number }).firstScreenAt = performance.now();
      return true;
    };
    const watch = new MutationObserver(() => {
      if (seen()) watch.disconnect();
    });
    watch.observe(document, { childList: true, subtree: true });
  });

  await page.goto('/app');
  await page.waitForURL('**/auth');
  await page.getByLabel('Business email').waitFor();
  const before: string[] = await page.evaluate(() => {
    const at = (window as unknown as { firstScreenAt: number }).firstScreenAt;
    return performance
      .getEntriesByType('resource')
      .filter((entry) => entry.name.endsWith('.js') && entry.startTime < at)
      .map((entry) => entry.name);
  });
  expect(before.length).toBeGreaterThan(0);

  const sizes = await Promise.all(
    before.map(async (url) => {
      const body = bodies.get(url);
      if (!body) throw new Error(`no response recorded for ${url}`);
      return gzipSync(await body, { level: 9 }).length;
    }),
  );
  const total = sizes.reduce((sum, size) => sum + size, 0);
  console.info(`first screen: ${(total / 1024).toFixed(1)} KB of compressed JavaScript`);
  expect(total).toBeLessThanOrEqual(BUDGET_BYTES);
  expect(errors).toEqual([]);
  await context.close();
});
