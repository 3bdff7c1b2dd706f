import { describe, expect, it } from 'vitest';
import type { ReportDocument } from './reportDocument';
import { reportFileName, reportPdf } from './reportPdf';

export function sampleReport(rows: number): ReportDocument {
  return {
    filename: 'tallo-sales-2026-12-15',
    title: 'Sales report',
    business: 'Chisomo Stores',
    subtitle: 'Area 3 Shop · 7 days',
    badge: 'PROFIT',
    meta: [
      ['Stores', 'Area 3 Shop'],
      ['Currency', 'MWK'],
      ['Issued', '15 Dec 2026'],
      ['Staff', 'Grace'],
      ['Period', 'A very long period label that cannot fit in one column of the details row'],
    ],
    kpis: [
      ['Net sales', 'MK1,250,000'],
      ['Collected', 'MK1,100,000'],
      ['Refunds', '\u2212MK5,000'],
    ],
    sections: [
      { heading: 'Summary', type: 'text', text: 'Sales were steady \u2013 “busy” Saturday…' },
      {
        heading: 'By method',
        type: 'pairs',
        rows: [
          ['Cash', 'MK800,000'],
          ['Airtel Money', 'MK300,000'],
        ],
      },
      {
        heading: 'Sales',
        type: 'table',
        head: ['#', 'Item', 'Total'],
        body: Array.from({ length: rows }, (_, i) => [
          String(i + 1),
          `Sugar 2kg × ${i}`,
          'MK3,500',
        ]),
        foot: ['', 'Total', 'MK1,250,000'],
        align: ['left', 'left', 'right'],
      },
    ],
    totals: [
      ['Subtotal', 'MK1,250,000'],
      ['VAT', 'MK172,000'],
      ['Total', 'MK1,250,000'],
    ],
    footerNote: 'Note: counted by Grace\n\nThank you for your business.',
  };
}

describe('A4 report document', () => {
  it.each([
    ['tallo-sales', 'tallo-sales.pdf'],
    ['tallo-sales.PDF', 'tallo-sales.PDF'],
  ])('file name %s', (name, expected) => {
    expect(reportFileName(name)).toBe(expected);
  });

  it('breaks a long table across pages and numbers every page', async () => {
    const doc = await reportPdf(sampleReport(120), new Date('2026-12-15T08:30:00Z'));
    const pages = doc.getNumberOfPages();
    expect(pages).toBeGreaterThan(2);
    const source = doc.output();
    for (let page = 1; page <= pages; page += 1)
      expect(source).toContain(`(Page ${page} of ${pages})`);
    expect(source).toContain('(Generated 15 Dec 2026');
    expect(source).toContain('(-MK5,000)');
    expect(source).toContain('(Sugar 2kg x 119)');
    expect(source).not.toMatch(/[\u2212\u2013\u201c\u2026\u00d7]/);
  });

  it('lays out landscape pages', async () => {
    const doc = await reportPdf({ ...sampleReport(3), orientation: 'landscape' });
    expect(doc.internal.pageSize.getWidth()).toBeGreaterThan(doc.internal.pageSize.getHeight());
  });
});
