import { describe, expect, it } from 'vitest';
import { mwk } from './receiptFixture';
import { invoiceDocument, type InvoiceSale } from './invoicePdf';
import { reportPdf } from './reportPdf';

const sale: InvoiceSale = {
  number: 58,
  kind: 'sale',
  status: 'pending_approval',
  total: '10000',
  paid: '0',
  tax: '1416.3',
  refunded: null,
  payment_method: null,
  customer_name: 'Thoko Banda',
  customer_phone: '0999 123 456',
  note: null,
  created_at: '2026-12-15T08:30:00Z',
  sale_items: [
    { name: 'Cement 50kg', qty: '2', price: '4500', refunded_qty: 0 },
    { name: 'Nails <1kg>', qty: 1, price: '1000', refunded_qty: '1' },
  ],
};

const refund = {
  number: 3,
  created_at: '2026-12-16T09:00:00Z',
  method: 'cash',
  reason: 'refund_restock',
  amount: '1000',
};

describe('A4 invoice', () => {
  it('describes a sale awaiting approval', () => {
    const doc = invoiceDocument(sale, 'Chisomo Stores', null, null, [], mwk);
    expect(doc).toMatchObject({
      filename: 'tallo-sale-58',
      title: 'Invoice #58',
      business: 'Chisomo Stores',
      badge: 'AWAITING APPROVAL',
      meta: [
        ['Date', expect.stringMatching(/^15 Dec 2026/)],
        ['Billed to', 'Thoko Banda · 0999 123 456'],
        ['Served by', '\u2014'],
        ['Payment', '\u2014'],
      ],
      sections: [
        {
          head: ['Item', 'Qty', 'Unit price', 'Amount'],
          body: [
            ['Cement 50kg', '2', 'MK4,500', 'MK9,000'],
            ['Nails <1kg> (1 returned)', '1', 'MK1,000', 'MK1,000'],
          ],
          align: ['left', 'right', 'right', 'right'],
        },
      ],
      totals: [
        ['Subtotal', 'MK10,000'],
        ['VAT', 'MK1,416.30'],
        ['Paid', 'MK0'],
        ['Balance due', 'MK10,000'],
        ['Total', 'MK10,000'],
      ],
      footerNote: 'Thank you for your business.',
    });
  });

  it('states a rejected layby with refunds and a note', () => {
    const doc = invoiceDocument(
      {
        ...sale,
        kind: 'layby',
        status: 'rejected',
        paid: '10000',
        tax: 0,
        refunded: '1000',
        customer_name: ' ',
        note: 'Call first',
        payment_method: 'airtel_money',
      },
      '',
      null,
      'Grace',
      [refund],
      mwk,
    );
    expect(doc).toMatchObject({
      filename: 'tallo-layby-58',
      title: 'Layby statement #58',
      badge: 'REJECTED',
      meta: [
        ['Date', expect.any(String)],
        ['Billed to', 'Walk-in customer'],
        ['Served by', 'Grace'],
        ['Payment', 'Airtel Money'],
      ],
      totals: [
        ['Subtotal', 'MK10,000'],
        ['Paid', 'MK10,000'],
        ['Refunded', '-MK1,000'],
        ['Total', 'MK10,000'],
      ],
      footerNote: 'Note: Call first\n\nThank you for your business.',
    });
    expect(doc.sections[1]).toMatchObject({
      heading: 'Refunds',
      head: ['Refund', 'Date', 'Method', 'Reason', 'Amount'],
      body: [['#3', '16 Dec 2026', 'Cash', 'Customer return', '-MK1,000']],
    });
  });

  it('renders to a one-page PDF', async () => {
    const pdf = await reportPdf(invoiceDocument(sale, 'Chisomo', null, 'Grace', [refund], mwk));
    expect(pdf.getNumberOfPages()).toBe(1);
    expect(pdf.output()).toContain('(AWAITING APPROVAL)');
  });
});
