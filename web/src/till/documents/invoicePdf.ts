import { isTextKey, translate } from '../../frame/i18n/translate';
import { paymentMethodLabel } from '../../frame/setup/paymentMethods';
import type { Store } from '../pos/types';
import type { Money } from './receiptModel';
import type { StoredSale } from './receiptSources';
import type { Pair, ReportDocument, ReportSection } from './reportDocument';
import { saveReportPdf } from './reportPdf';

type Num = number | string | null | undefined;

export interface InvoiceSale extends StoredSale {
  sale_items?: readonly { name: string; qty: Num; price: Num; refunded_qty?: Num }[] | null;
}

export interface InvoiceRefund {
  number: number | string;
  created_at: string;
  method: string | null;
  reason: string | null;
  amount: Num;
}

const num = (value: Num) => {
  const n = typeof value === 'number' ? value : Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
};

const DASH = '\u2014';

function enZa(value: string, withTime: boolean): string {
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  const options: Intl.DateTimeFormatOptions = withTime
    ? { dateStyle: 'medium', timeStyle: 'short' }
    : { dateStyle: 'medium' };
  return new Intl.DateTimeFormat('en-ZA', options).format(date);
}

function reasonText(reason: string | null): string {
  if (!reason) return '';
  const key = `reason.${reason}`;
  return isTextKey(key) ? translate(key) : reason;
}

/** Invoices only exist for these two states; every other sale prints its till receipt. */
export function hasInvoiceDocument(status: string): boolean {
  return status === 'pending_approval' || status === 'rejected';
}

/** The A4 invoice (or layby statement) of a sale awaiting approval or rejected. */
export function invoiceDocument(
  sale: InvoiceSale,
  bizName: string | null | undefined,
  store: Store | null | undefined,
  staffName: string | null | undefined,
  refunds: readonly InvoiceRefund[],
  money: Money,
): ReportDocument {
  const layby = sale.kind === 'layby';
  const customer = sale.customer_name?.trim();
  const phone = sale.customer_phone?.trim();
  const items = sale.sale_items ?? [];
  const subtotal = items.reduce((sum, item) => sum + num(item.qty) * num(item.price), 0);
  const total = num(sale.total);
  const paid = num(sale.paid);
  const tax = num(sale.tax);
  const refunded = num(sale.refunded);

  const sections: ReportSection[] = [
    {
      type: 'table',
      head: [
        translate('doc.item'),
        translate('doc.qty'),
        translate('doc.unitPrice'),
        translate('doc.amount'),
      ],
      body: items.map((item) => {
        const returned = num(item.refunded_qty);
        const note =
          returned > 0 ? ` (${translate('sdetail.returnedCount', { count: returned })})` : '';
        const qty = num(item.qty);
        const price = num(item.price);
        return [`${item.name}${note}`, String(qty), money(price), money(qty * price)];
      }),
      align: ['left', 'right', 'right', 'right'],
    },
  ];
  if (refunds.length > 0) {
    sections.push({
      type: 'table',
      heading: translate('sdetail.refundsCard'),
      head: [
        translate('sdetail.refundWord'),
        translate('doc.date'),
        translate('doc.method'),
        translate('inv.reasonLabel'),
        translate('doc.amount'),
      ],
      body: refunds.map((refund) => [
        `#${refund.number}`,
        enZa(refund.created_at, false),
        refund.method ? paymentMethodLabel(refund.method) : '',
        reasonText(refund.reason),
        `-${money(num(refund.amount))}`,
      ]),
      align: ['left', 'left', 'left', 'left', 'right'],
    });
  }

  const totals: Pair[] = [[translate('doc.subtotal'), money(subtotal)]];
  if (tax > 0) totals.push([translate('till.vat'), money(tax)]);
  totals.push([translate('doc.paid'), money(paid)]);
  if (refunded > 0) totals.push([translate('sales.colRefunded'), `-${money(refunded)}`]);
  if (total - paid > 0.009) totals.push([translate('sdetail.balanceDue'), money(total - paid)]);
  totals.push([translate('doc.total'), money(total)]);

  const note = sale.note?.trim();
  const thanks = translate('doc.thankYouBusiness');
  return {
    filename: `tallo-${layby ? 'layby' : 'sale'}-${sale.number}`,
    title: `${translate(layby ? 'doc.laybyStatement' : 'doc.invoice')} #${sale.number}`,
    business: bizName,
    subtitle: store?.name ?? null,
    badge: translate(sale.status === 'rejected' ? 'doc.badgeRejected' : 'doc.badgeAwaiting'),
    meta: [
      [translate('doc.date'), enZa(sale.created_at, true)],
      [
        translate('sdetail.billedTo'),
        customer ? `${customer}${phone ? ` · ${phone}` : ''}` : translate('doc.walkInCustomer'),
      ],
      [translate('doc.servedBy'), staffName?.trim() || DASH],
      [
        translate('doc.payment'),
        sale.payment_method ? paymentMethodLabel(sale.payment_method) : DASH,
      ],
    ],
    sections,
    totals,
    footerNote: note ? `${translate('doc.noteLabel')} ${note}\n\n${thanks}` : thanks,
  };
}

export function saveInvoicePdf(...args: Parameters<typeof invoiceDocument>): Promise<boolean> {
  return saveReportPdf(invoiceDocument(...args));
}
