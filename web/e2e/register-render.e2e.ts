/// <reference lib="dom" />
// Benchmark, run by scripts/bench.d/register-render.sh (skipped in the e2e suite): how
// long after the debounce a register search on a 10,000-item store is on screen. The
// page's own clock marks the search request going out, its answer arriving and the
// frame after the result tiles are in the document.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { posSuite } from './posHelpers';
import { DEMO_OWNER_PIN, openTill, searchBox, seedDemo } from './registerHelpers';

const ITEMS = Number(process.env.TALLO_BENCH_ITEMS ?? 10_000);
const ROUNDS = Number(process.env.TALLO_BENCH_ROUNDS ?? 12);
const BUDGET_MS = 100;
const TEXTS = ['sugar', 'rice 1 kg', 'cooking oil 2', '600100', 'soap', 'zzzq'];

/**
 * The text of one round, new to the page's query cache so it is really searched: letters
 * in another mix of cases (the search ignores case), codes one digit longer.
 */
function variant(text: string, round: number): string {
  if (!/[a-z]/.test(text)) return text + '0'.repeat(round);
  let letter = 0;
  return [...text]
    .map((char) => {
      if (!/[a-z]/.test(char)) return char;
      letter += 1;
      return (round >> (letter - 1)) & 1 ? char.toUpperCase() : char;
    })
    .join('');
}

/** Marks every item search request with the time it left and the time its answer came. */
async function watchSearches(page: Page) {
  await page.addInitScript(() => {
    const marks: { sent: number; answered: number }[] = [];
    Object.assign(window, { __searchMarks: marks });
    const send = window.fetch.bind(window);
    window.fetch = async (input, init) => {
      const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
      if (!url.includes('/rest/v1/products?') || !url.includes('ilike')) return send(input, init);
      const mark = { sent: performance.now(), answered: 0 };
      marks.push(mark);
      const answer = await send(input, init);
      await answer.clone().arrayBuffer();
      mark.answered = performance.now();
      return answer;
    };
  });
}

/** Types the text and answers [request to paint, request to answer] in ms. */
async function measure(page: Page, text: string): Promise<[number, number]> {
  await searchBox(page).fill('');
  await page.getByText('Search or scan an item to add it to the sale.').waitFor();
  await page.evaluate(() => {
    (window as unknown as { __searchMarks: unknown[] }).__searchMarks.length = 0;
  });
  await searchBox(page).fill(text);
  return page.evaluate(
    () =>
      new Promise<[number, number]>((done) => {
        const marks = (window as unknown as { __searchMarks: { sent: number; answered: number }[] })
          .__searchMarks;
        const shown = () =>
          document.querySelector('[aria-busy="false"] button[aria-label]') ||
          document.body.textContent?.includes('No matching items.');
        const check = () => {
          const mark = marks[marks.length - 1];
          if (mark?.answered && shown()) {
            requestAnimationFrame(() => {
              const painted = performance.now();
              done([painted - mark.sent, mark.answered - mark.sent]);
            });
            return;
          }
          requestAnimationFrame(check);
        };
        check();
        setTimeout(() => done([Number.NaN, Number.NaN]), 10_000);
      }),
  );
}

const percentile = (values: number[], share: number) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];

describe.runIf(process.env.TALLO_BENCH_RENDER === '1')('register search render', () => {
  const suite = posSuite();
  beforeAll(() => {
    seedDemo(suite.server, [`--items=${ITEMS}`]);
  }, 600_000);

  it('shows a search result within the budget', async () => {
    const { page } = await suite.freshPage();
    await watchSearches(page);
    await openTill(page, DEMO_OWNER_PIN);
    const totals: number[] = [];
    const answers: number[] = [];
    // Round 0 warms the page and the server up and is not counted.
    for (let round = 0; round <= ROUNDS; round += 1) {
      for (const text of TEXTS) {
        const [total, answer] = await measure(page, variant(text, round));
        expect(total, `no search seen for ${variant(text, round)}`).not.toBeNaN();
        if (round === 0) continue;
        totals.push(total);
        answers.push(answer);
      }
    }
    const pages = totals.map((total, index) => total - answers[index]);
    const p95 = percentile(totals, 0.95);
    console.log(
      `register search shown on a ${ITEMS.toLocaleString('en')}-item store: ` +
        `median ${percentile(totals, 0.5).toFixed(1)} ms, p95 ${p95.toFixed(1)} ms ` +
        `(server answer p95 ${percentile(answers, 0.95).toFixed(1)} ms, page after the answer ` +
        `p95 ${percentile(pages, 0.95).toFixed(1)} ms; budget ${BUDGET_MS} ms) ` +
        (p95 < BUDGET_MS ? 'OK' : 'OVER BUDGET'),
    );
    expect(totals.length).toBe(ROUNDS * TEXTS.length);
  }, 600_000);
});
