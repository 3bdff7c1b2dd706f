import type { jsPDF } from 'jspdf';
import type { CellHookData, UserOptions } from 'jspdf-autotable';
import { translate } from '../../frame/i18n/translate';
import { saveFile } from '../../shell/files';
import { loadAutoTable, newPdf } from './pdfLoader';
import { pdfText } from './pdfText';
import type { ReportDocument, ReportSection } from './reportDocument';

type Rgb = [number, number, number];
const INK: Rgb = [17, 17, 17];
const MUTED: Rgb = [118, 118, 118];
const RULE: Rgb = [212, 219, 224];
const BRAND: Rgb = [0, 164, 166];
const BRAND_DARK: Rgb = [9, 117, 122];
const TINT: Rgb = [241, 251, 250];
const WHITE: Rgb = [255, 255, 255];
const SIDE = 40;

type AutoTable = Awaited<ReturnType<typeof loadAutoTable>>;

/** Medium date and short time, as every printed document dates itself. */
export function documentDateTime(value: Date | string): string {
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  return new Intl.DateTimeFormat('en-ZA', { dateStyle: 'medium', timeStyle: 'short' }).format(date);
}

class Writer {
  readonly W: number;
  readonly H: number;
  y = 0;

  constructor(
    readonly doc: jsPDF,
    private readonly autoTable: AutoTable,
  ) {
    this.W = doc.internal.pageSize.getWidth();
    this.H = doc.internal.pageSize.getHeight();
  }

  style(size: number, colour: Rgb, bold = false) {
    this.doc.setFont('helvetica', bold ? 'bold' : 'normal');
    this.doc.setFontSize(size);
    this.doc.setTextColor(...colour);
  }

  text(text: string, x: number, y: number, align: 'left' | 'right' | 'center' = 'left') {
    this.doc.text(pdfText(text), x, y, { align });
  }

  /** Starts a new page when fewer than `room` points are left above y. */
  room(limit: number) {
    if (this.y > limit) {
      this.doc.addPage();
      this.y = 40;
    }
  }

  wrapped(text: string, size: number) {
    this.style(size, MUTED);
    const lines = this.doc.splitTextToSize(pdfText(text), this.W - 2 * SIDE) as string[];
    lines.forEach((line, i) => this.doc.text(line, SIDE, this.y + 8 + i * 12));
    return lines.length;
  }

  table(options: UserOptions, align?: readonly ('left' | 'right')[]) {
    this.autoTable(this.doc, {
      startY: this.y,
      theme: 'plain',
      margin: { left: SIDE, right: SIDE, top: 40, bottom: 48 },
      styles: {
        font: 'helvetica',
        fontSize: 9,
        textColor: INK,
        cellPadding: { top: 6, bottom: 6, left: 8, right: 8 },
        lineColor: RULE,
        lineWidth: { bottom: 0.5, top: 0, left: 0, right: 0 },
      },
      didParseCell: (data: CellHookData) => {
        const side = align?.[data.column.index];
        if (side) data.cell.styles.halign = side;
      },
      ...options,
    });
    const last = (this.doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable;
    this.y = (last?.finalY ?? this.y) + 18;
  }
}

const clean = (rows: readonly (readonly string[])[]) => rows.map((row) => row.map(pdfText));

function drawHeader(w: Writer, report: ReportDocument) {
  const { doc, W } = w;
  doc.setFillColor(...BRAND);
  doc.rect(0, 0, W, 6, 'F');
  doc.roundedRect(SIDE, 40, 22, 22, 5, 5, 'F');
  w.style(13, WHITE, true);
  w.text('T', SIDE + 11, 55.5, 'center');
  w.style(11, INK, true);
  w.text(report.business?.trim() || 'Tallo', 70, 49);
  w.style(8, MUTED);
  w.text(translate('doc.poweredBy'), 70, 60);

  if (report.badge) {
    w.style(8, BRAND_DARK, true);
    const badge = pdfText(report.badge);
    const width = doc.getTextWidth(badge) + 16;
    doc.setFillColor(...TINT);
    doc.roundedRect(W - SIDE - width, 43, width, 16, 8, 8, 'F');
    doc.text(badge, W - SIDE - width / 2, 54, { align: 'center' });
  }

  w.y = 90;
  w.style(22, INK, true);
  w.text(report.title, SIDE, w.y);
  if (report.subtitle) {
    w.y += 16;
    w.style(10, MUTED);
    w.text(report.subtitle, SIDE, w.y);
  }
  w.y += 14;
}

function drawMeta(w: Writer, meta: ReportDocument['meta']) {
  if (!meta?.length) return;
  const columns = Math.min(4, meta.length);
  const width = (w.W - 2 * SIDE) / columns;
  meta.forEach(([label, value], i) => {
    const x = SIDE + (i % columns) * width;
    const top = w.y + 14 + Math.floor(i / columns) * 32;
    w.style(7.5, MUTED);
    w.text(label.toUpperCase(), x, top);
    w.style(10, INK, true);
    const [first = ''] = w.doc.splitTextToSize(pdfText(value), width - 8) as string[];
    w.doc.text(first, x, top + 13);
  });
  w.y += 14 + 32 * Math.ceil(meta.length / columns);
}

function drawKpis(w: Writer, kpis: ReportDocument['kpis']) {
  if (!kpis?.length) return;
  const width = (w.W - 2 * SIDE - 8 * (kpis.length - 1)) / kpis.length;
  kpis.forEach(([label, value], i) => {
    const x = SIDE + i * (width + 8);
    w.doc.setFillColor(...TINT);
    w.doc.setDrawColor(...RULE);
    w.doc.setLineWidth(0.5);
    w.doc.roundedRect(x, w.y, width, 50, 6, 6, 'FD');
    w.style(7.5, MUTED);
    w.text(label.toUpperCase(), x + 10, w.y + 17);
    w.style(12, BRAND_DARK, true);
    w.text(value, x + 10, w.y + 37);
  });
  w.y += 66;
}

function drawSection(w: Writer, section: ReportSection) {
  if (section.heading) {
    w.room(w.H - 100);
    w.style(11, INK, true);
    w.text(section.heading, SIDE, w.y + 8);
    w.y += 18;
  }
  if (section.type === 'text') {
    w.y += 12 * w.wrapped(section.text, 9.5) + 14;
  } else if (section.type === 'pairs') {
    w.table({
      body: clean(section.rows),
      showHead: 'never',
      columnStyles: { 1: { halign: 'right', fontStyle: 'bold' } },
    });
  } else {
    w.table(
      {
        head: [section.head.map(pdfText)],
        body: clean(section.body),
        foot: section.foot ? [section.foot.map(pdfText)] : undefined,
        showFoot: 'lastPage',
        headStyles: { fillColor: INK, textColor: WHITE, fontStyle: 'bold', fontSize: 8 },
        bodyStyles: { fillColor: WHITE },
        alternateRowStyles: { fillColor: TINT },
        footStyles: { fillColor: TINT, textColor: INK, fontStyle: 'bold' },
      },
      section.align,
    );
  }
}

function drawTotals(w: Writer, totals: ReportDocument['totals']) {
  if (!totals?.length) return;
  w.room(w.H - 40 - 20 * totals.length);
  const { W } = w;
  totals.forEach(([label, value], i) => {
    const baseline = w.y + 15 + i * 22;
    const last = i === totals.length - 1;
    if (last) {
      w.doc.setFillColor(...TINT);
      w.doc.roundedRect(W - 268, baseline - 15, 228, 22, 4, 4, 'F');
      w.style(11, BRAND_DARK, true);
    } else w.style(9.5, MUTED);
    w.text(label, W - 260, baseline);
    if (!last) w.style(9.5, INK, true);
    w.text(value, W - SIDE, baseline, 'right');
  });
  w.y += 22 * totals.length + 8;
}

function drawFooters(w: Writer, generated: Date) {
  const pages = w.doc.getNumberOfPages();
  const stamp = `Generated ${documentDateTime(generated)} · Tallo`;
  for (let page = 1; page <= pages; page += 1) {
    w.doc.setPage(page);
    w.doc.setDrawColor(...RULE);
    w.doc.setLineWidth(0.5);
    w.doc.line(SIDE, w.H - 32, w.W - SIDE, w.H - 32);
    w.style(7.5, MUTED);
    w.text(stamp, SIDE, w.H - 20);
    w.text(`Page ${page} of ${pages}`, w.W - SIDE, w.H - 20, 'right');
  }
}

/** Lays a report out on A4 pages: header, details, figures, sections, totals, note. */
export async function reportPdf(report: ReportDocument, now = new Date()): Promise<jsPDF> {
  const [doc, autoTable] = await Promise.all([
    newPdf({ unit: 'pt', format: 'a4', orientation: report.orientation ?? 'portrait' }),
    loadAutoTable(),
  ]);
  const w = new Writer(doc, autoTable);
  drawHeader(w, report);
  drawMeta(w, report.meta);
  drawKpis(w, report.kpis);
  for (const section of report.sections) drawSection(w, section);
  drawTotals(w, report.totals);
  if (report.footerNote) {
    w.room(w.H - 70);
    w.wrapped(report.footerNote, 9);
  }
  drawFooters(w, now);
  return doc;
}

export function reportFileName(filename: string): string {
  return filename.toLowerCase().endsWith('.pdf') ? filename : `${filename}.pdf`;
}

/** Builds the report and hands it to the save helper; false when cancelled or failed. */
export async function saveReportPdf(report: ReportDocument): Promise<boolean> {
  const doc = await reportPdf(report);
  return saveFile(reportFileName(report.filename), doc.output('blob'));
}
