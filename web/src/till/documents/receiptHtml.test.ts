import { describe, expect, it } from 'vitest';
import { mwk, sampleReceipt } from './receiptFixture';
import { escapeHtml, receiptHtml } from './receiptHtml';

describe('HTML receipt', () => {
  it.each([
    ['markup', '<b>"Tom" & Jerry\'s</b>', '&lt;b&gt;&quot;Tom&quot; &amp; Jerry&#39;s&lt;/b&gt;'],
    ['control characters', 'a\u0000b\u001fc\u007fd\u009fe\nf', 'abcdef'],
  ])('escapes %s', (_name, text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });

  it('escapes every text the shop or customer typed', () => {
    const html = receiptHtml(
      sampleReceipt({
        bizName: '<script>alert(1)</script>',
        lines: [{ name: 'Bolt <M8> & nut', qty: 1, price: 10, total: 10 }],
        customerName: '"Chief"',
        note: "it's <i>",
        cashier: '<img src=x>',
      }),
      mwk,
    );
    expect(html).not.toMatch(/<script|<img|<M8>|<i>/);
    expect(html).toContain('Bolt &lt;M8&gt; &amp; nut');
    expect(html).toContain('&quot;Chief&quot;');
  });

  it('is one 80 mm page with the receipt in order', () => {
    const html = receiptHtml(sampleReceipt({ status: 'refunded', refunded: 13000 }), mwk);
    expect(html.startsWith('<!doctype html>')).toBe(true);
    expect(html).toContain('<meta charset="utf-8"><title>Receipt #1042</title>');
    expect(html).toContain('size:80mm auto;margin:4mm');
    expect(html).not.toContain('window.print');
    const order = [
      'Chisomo Stores',
      'Area 3 Shop',
      'VAT MRA-778',
      'SALE RECEIPT <span class="chip">REFUNDED</span>',
      '<span>2 × MK3,500</span><span>MK7,000</span>',
      '<span>VAT 16.5% included</span>',
      '<div class="row strong"><span>Total</span><span>MK13,000</span>',
      '<div class="row net"><span>Net</span><span>MK0</span>',
      '<span>  Airtel Money</span>',
      '<span>Customer</span><span>Thoko Banda</span>',
      '<span>Note:</span><span>Deliver Monday</span>',
      'Thank you, keep this receipt.',
      '*1042*',
    ];
    const positions = order.map((part) => html.indexOf(part));
    expect(positions.every((at) => at >= 0)).toBe(true);
    expect([...positions].sort((a, b) => a - b)).toEqual(positions);
  });

  it.each([
    ['VAT added', { taxInclusive: false }, 'VAT 16.5% added'],
    ['auto print for a browser window', {}, 'setTimeout(function(){window.print()},60)'],
  ])('%s', (_name, overrides, part) => {
    expect(receiptHtml(sampleReceipt(overrides), mwk, true)).toContain(part);
  });

  it('leaves the customer block out when there is nothing to show', () => {
    const html = receiptHtml(
      sampleReceipt({ customerName: null, customerPhone: null, note: null }),
      mwk,
    );
    expect(html).not.toContain('<span>Customer</span>');
    expect(html.match(/class="rule"/g)).toHaveLength(5);
  });
});
