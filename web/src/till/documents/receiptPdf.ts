import type { jsPDF } from 'jspdf';
import { translate } from '../../frame/i18n/translate';
import { saveFile } from '../../shell/files';
import { newPdf } from './pdfLoader';
import { pdfText } from './pdfText';
import type { ReceiptData } from './receiptData';
import { receiptModel, type Money, type ReceiptModel, type ReceiptRow } from './receiptModel';

const LEFT = 4;
const RIGHT = 76;
const WIDTH = 72;
const CENTRE = 40;
const SCRATCH_HEIGHT = 6000;

const advance = (size: number) => size * 0.3528 * 1.5;

interface Style {
  bold?: boolean;
  centre?: boolean;
  charSpace?: number;
}

/** Draws the receipt from the top of the page and returns where it ended (mm). */
function drawReceipt(doc: jsPDF, m: ReceiptModel): number {
  let y = 7;
  const font = (size: number, bold = false) => {
    doc.setFont('courier', bold ? 'bold' : 'normal');
    doc.setFontSize(size);
  };
  const line = (text: string, size: number, style: Style = {}) => {
    font(size, style.bold);
    const options = {
      align: style.centre ? 'center' : 'left',
      charSpace: style.charSpace,
    } as const;
    doc.text(pdfText(text), style.centre ? CENTRE : LEFT, y, options);
    y += advance(size);
  };
  const wrapped = (text: string, size: number, style: Style = {}) => {
    font(size, style.bold);
    for (const part of doc.splitTextToSize(pdfText(text), WIDTH) as string[]) {
      line(part, size, style);
    }
  };
  const pair = (row: ReceiptRow, size = 9, bold = false) => {
    const left = pdfText(row.left);
    const right = pdfText(row.right);
    let shown = size;
    font(shown, bold);
    while (shown > 6.5 && doc.getTextWidth(left) + doc.getTextWidth(right) + 3 > WIDTH) {
      shown -= 0.5;
      doc.setFontSize(shown);
    }
    doc.text(left, LEFT, y);
    doc.text(right, RIGHT, y, { align: 'right' });
    y += advance(shown);
  };
  const rule = () => {
    doc.setDrawColor(153);
    doc.setLineWidth(0.25);
    doc.setLineDashPattern([1, 1], 0);
    doc.line(LEFT, y - 1.5, RIGHT, y - 1.5);
    doc.setLineDashPattern([], 0);
    y += 3;
  };

  line(m.bizName, 13, { bold: true, centre: true });
  line(m.storeName, 8.5, { centre: true });
  for (const text of m.storeLines) wrapped(text, 6.5, { centre: true });
  line(m.title, 10, { bold: true, centre: true });
  if (m.badge) line(m.badge, 8, { centre: true });
  rule();
  for (const row of m.info) pair(row);
  rule();
  for (const item of m.items) {
    wrapped(item.name, 9, { bold: true });
    pair({ left: `  ${item.qty} x ${item.price}`, right: item.amount });
  }
  rule();
  for (const row of m.totals) {
    if (row.strong === 'total') pair(row, 11, true);
    else if (row.strong === 'net') pair(row, 10, true);
    else pair(row);
  }
  rule();
  for (const row of m.payment) pair(row);
  if (m.customerName || m.note) {
    rule();
    if (m.customerName) {
      wrapped(`${translate('doc.customer')}: ${m.customerName}`, 9);
      if (m.customerPhone) wrapped(`${translate('till.phoneLabel')}: ${m.customerPhone}`, 9);
    }
    if (m.note) wrapped(`${translate('doc.noteLabel')} ${m.note}`, 9);
  }
  rule();
  line(m.thanks, 8, { centre: true });
  line(`*${m.number}*`, 11, { bold: true, centre: true, charSpace: 0.8 });
  return y;
}

/** The 80 mm receipt, as long as its content: drawn once on a scratch page to measure it. */
export async function receiptPdf(data: ReceiptData, money: Money): Promise<jsPDF> {
  const model = receiptModel(data, money, 'parenthesised');
  const scratch = await newPdf({ unit: 'mm', format: [80, SCRATCH_HEIGHT] });
  const end = drawReceipt(scratch, model);
  const height = Math.max(84, Math.ceil(end) + 6);
  const doc = await newPdf({ unit: 'mm', format: [80, height] });
  drawReceipt(doc, model);
  return doc;
}

/** Saves "tallo-receipt-<number>.pdf"; false when cancelled or saving failed. */
export async function saveReceiptPdf(data: ReceiptData, money: Money): Promise<boolean> {
  const doc = await receiptPdf(data, money);
  return saveFile(`tallo-receipt-${data.number}.pdf`, doc.output('blob'));
}
