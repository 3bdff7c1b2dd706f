import { describe, expect, it } from 'vitest';
import { receiptDate } from './receiptModel';
import { mwk, sampleReceipt } from './receiptFixture';
import { pairLine, receiptText } from './receiptText';

describe('text receipt', () => {
  it('lays out a split sale with discount, VAT, customer and note', () => {
    const rule = '-'.repeat(40);
    const date = receiptDate('2026-12-15T08:30:00.000Z');
    expect(receiptText(sampleReceipt(), mwk).split('\n')).toEqual([
      'CHISOMO STORES',
      'Area 3 Shop',
      'Plot 12, Area 3, Lilongwe',
      '+265 991 000 111',
      'VAT MRA-778',
      'SALE RECEIPT',
      rule,
      'Invoice                            #1042',
      pairLine('Date', date),
      'Served by                          Grace',
      rule,
      'Sugar 2kg',
      '  2 x MK3,500                    MK7,000',
      'Cooking oil 1L',
      '  1 x MK6,250.50              MK6,250.50',
      rule,
      'Discount                       -MK250.50',
      'Subtotal                     MK13,250.50',
      'VAT 16.5% (included)          MK1,793.10',
      'Total                           MK13,000',
      rule,
      'Method                     Split payment',
      '  Airtel Money                   MK5,000',
      '  Cash                          MK10,000',
      'Paid                            MK13,000',
      'Change                           MK2,000',
      rule,
      'Customer: Thoko Banda',
      'Phone: 0999 123 456',
      'Note: Deliver Monday',
      rule,
      'Thank you, keep this receipt.',
      '*1042*',
    ]);
  });

  it('keeps a long item name whole on its own line and cuts a long business name', () => {
    const name = 'Extra long imported basmati rice, family pack of twenty-five kilograms';
    const text = receiptText(
      sampleReceipt({
        bizName: 'The Very Long Business Name Trading Company Limited',
        lines: [{ name, qty: 1, price: 52000, total: 52000 }],
      }),
      mwk,
    ).split('\n');
    expect(text[0]).toBe('THE VERY LONG BUSINESS NAME TRADING COMP');
    expect(text).toContain(name);
  });

  it.each([
    ['fits', 'Total', 'MK13,000', 'Total                           MK13,000'],
    ['right part of 39 characters', 'Total', 'x'.repeat(39), `Total ${'x'.repeat(39)}`],
    ['right part over 39 characters', 'Total', 'y'.repeat(45), `Total ${'y'.repeat(45)}`],
  ])('pair line: %s', (_name, left, right, line) => {
    expect(pairLine(left, right)).toBe(line);
  });

  it.each([
    [
      'open layby shows the deposit and no change',
      { kind: 'layby', status: 'layby_open', paid: 5000, change: 0 },
      ['LAYBY RECEIPT', 'Deposit                          MK5,000'],
      ['Change'],
    ],
    [
      'layby paid in full at opening',
      { kind: 'layby', status: 'layby_completed', paid: 13000, change: 0 },
      ['LAYBY PAID IN FULL', 'Deposit                         MK13,000'],
      [],
    ],
    [
      'refund shows refunded and net; VAT added has no word',
      { refunded: 3000, taxInclusive: false, status: 'partially_refunded' },
      [
        'Refunded                        -MK3,000',
        'Net                             MK10,000',
        'VAT 16.5%                     MK1,793.10',
      ],
      ['included'],
    ],
    [
      'no customer, no note, no tax, no discount',
      { customerName: null, customerPhone: '0999', note: '  ', taxRate: 0, discount: 0 },
      ['Subtotal                     MK13,250.50'],
      ['Customer: ', 'Phone: ', 'Note:', 'VAT 0', 'Discount'],
    ],
  ] as const)('%s', (_name, overrides, present, absent) => {
    const text = receiptText(sampleReceipt(overrides), mwk);
    for (const line of present) expect(text.split('\n')).toContain(line);
    for (const part of absent) expect(text).not.toContain(part);
  });
});
