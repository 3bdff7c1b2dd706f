import { translate } from '../../frame/i18n/translate';
import type { ReceiptData } from './receiptData';
import { receiptModel, type Money, type ReceiptRow } from './receiptModel';

const WIDTH = 40;
const RULE = '-'.repeat(WIDTH);

/** Left and right text at the two ends of the line, never closer than one space. */
export function pairLine(left: string, right: string): string {
  return left + ' '.repeat(Math.max(1, WIDTH - left.length - right.length)) + right;
}

const pairs = (rows: readonly ReceiptRow[]) => rows.map((row) => pairLine(row.left, row.right));

/** The receipt as plain 40-column text, for sharing by WhatsApp. */
export function receiptText(data: ReceiptData, money: Money): string {
  const model = receiptModel(data, money, 'parenthesised');
  const lines = [
    model.bizName.toUpperCase().slice(0, WIDTH),
    model.storeName,
    ...model.storeLines,
    model.title,
    RULE,
    ...pairs(model.info),
    RULE,
    ...model.items.flatMap((item) => [
      item.name,
      pairLine(`  ${item.qty} x ${item.price}`, item.amount),
    ]),
    RULE,
    ...pairs(model.totals),
    RULE,
    ...pairs(model.payment),
  ];
  if (model.customerName) {
    lines.push(RULE, `${translate('doc.customer')}: ${model.customerName}`);
    if (model.customerPhone) lines.push(`${translate('till.phoneLabel')}: ${model.customerPhone}`);
  }
  if (model.note) lines.push(`${translate('doc.noteLabel')} ${model.note}`);
  lines.push(RULE, model.thanks, `*${model.number}*`);
  return lines.join('\n');
}
