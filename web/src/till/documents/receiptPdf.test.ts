import { describe, expect, it } from 'vitest';
import { mwk, sampleReceipt } from './receiptFixture';
import { receiptPdf } from './receiptPdf';

const LONG = 'Extra long imported basmati rice, family pack of twenty-five kilograms';

async function render(overrides: Parameters<typeof sampleReceipt>[0] = {}) {
  const doc = await receiptPdf(sampleReceipt(overrides), mwk);
  return { doc, source: doc.output(), height: doc.internal.pageSize.getHeight() };
}

describe('80 mm PDF receipt', () => {
  it('is 80 mm wide and grows with its content, never below 84 mm', async () => {
    const short = await render({ lines: [], customerName: null, note: null, storeAddress: null });
    const long = await render({
      lines: Array.from({ length: 30 }, (_, i) => ({
        name: `${LONG} ${i}`,
        qty: 1,
        price: 1,
        total: 1,
      })),
    });
    expect(short.doc.internal.pageSize.getWidth()).toBeCloseTo(80, 1);
    expect(short.height).toBeGreaterThanOrEqual(84);
    expect(long.height).toBeGreaterThan(300);
    expect(long.doc.getNumberOfPages()).toBe(1);
  });

  it('wraps long names and prints money and names in Latin-1', async () => {
    const { source } = await render({
      refunded: 13500,
      lines: [{ name: `${LONG} 米`, qty: 1, price: 52000, total: 52000 }],
    });
    expect(source).toContain('(Extra long imported basmati rice,) Tj');
    expect(source).toContain('-MK500');
    expect(source).not.toMatch(/\u2212|\u7c73/);
  });
});
