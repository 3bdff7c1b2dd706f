import { translate } from '../../frame/i18n/translate';
import { isDesktop } from '../../shell/host';
import { printHtml } from '../../shell/print';
import type { ReceiptData } from './receiptData';
import { receiptModel, type Money, type ReceiptRow } from './receiptModel';

// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;
const ENTITIES: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/** Text safe inside HTML elements and quoted attributes. */
export function escapeHtml(text: string): string {
  return text.replace(CONTROL, '').replace(/[&<>"']/g, (ch) => ENTITIES[ch]);
}

const STYLE = `@page{size:80mm auto;margin:4mm}
*{box-sizing:border-box}
body{width:72mm;margin:0;color:#111;background:#fff;font-family:"Courier New",Courier,monospace;font-size:12px;line-height:1.45}
.biz{font-size:16px;font-weight:800;text-align:center;letter-spacing:1px}
.store{font-size:11px;text-align:center}
.small{font-size:9px;text-align:center}
.title{font-weight:bold;text-align:center;margin-top:6px}
.chip{display:inline-block;font-size:9px;border:1px solid #111;border-radius:3px;padding:0 4px;margin-left:4px;vertical-align:middle}
.rule{border-top:1px dashed #999;margin:6px 0}
.row{display:flex;justify-content:space-between;gap:8px}
.row span:last-child{text-align:right}
.strong{font-size:14px;font-weight:800}
.net{font-weight:bold}
.item{font-weight:600}
.foot{font-size:11px;text-align:center}
.num{text-align:center;letter-spacing:2px}`;

const PRINT_SCRIPT =
  '<script>window.addEventListener("load",function(){setTimeout(function(){window.print()},60)})</script>';

function row(left: string, right: string, className = ''): string {
  const cls = className ? `row ${className}` : 'row';
  return `<div class="${cls}"><span>${escapeHtml(left)}</span><span>${escapeHtml(right)}</span></div>`;
}

const rows = (list: readonly ReceiptRow[]) =>
  list
    .map((r) => row(r.left, r.right, r.strong === 'total' ? 'strong' : (r.strong ?? '')))
    .join('');

const RULE = '<div class="rule"></div>';

/**
 * The receipt as one HTML page for an 80 mm roll printer. `autoPrint` adds the script a
 * separate browser window needs to open its print dialog.
 */
export function receiptHtml(data: ReceiptData, money: Money, autoPrint = false): string {
  const m = receiptModel(data, money, 'worded');
  const div = (cls: string, text: string) => `<div class="${cls}">${escapeHtml(text)}</div>`;
  const badge = m.badge ? ` <span class="chip">${escapeHtml(m.badge)}</span>` : '';
  const parts = [
    div('biz', m.bizName),
    div('store', m.storeName),
    ...m.storeLines.map((line) => div('small', line)),
    `<div class="title">${escapeHtml(m.title)}${badge}</div>`,
    RULE,
    rows(m.info),
    RULE,
    ...m.items.map(
      (item) => div('item', item.name) + row(`${item.qty} × ${item.price}`, item.amount),
    ),
    RULE,
    rows(m.totals),
    RULE,
    rows(m.payment),
  ];
  if (m.customerName || m.customerPhone || m.note) {
    parts.push(RULE);
    if (m.customerName) parts.push(row(translate('doc.customer'), m.customerName));
    if (m.customerPhone) parts.push(row(translate('till.phoneLabel'), m.customerPhone));
    if (m.note) parts.push(row(translate('doc.noteLabel'), m.note));
  }
  parts.push(RULE, div('foot', m.thanks), div('num', `*${m.number}*`));
  return `<!doctype html><html><head><meta charset="utf-8"><title>${escapeHtml(
    `Receipt #${m.number}`,
  )}</title><style>${STYLE}</style></head><body><div class="receipt">${parts.join(
    '',
  )}</div>${autoPrint ? PRINT_SCRIPT : ''}</body></html>`;
}

/** False when the browser would not open the print window. */
export function printReceipt(data: ReceiptData, money: Money): boolean {
  return printHtml(receiptHtml(data, money, !isDesktop()));
}
