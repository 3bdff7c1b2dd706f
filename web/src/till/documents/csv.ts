import { csvCell } from '../../frame/format/csv';
import { translate } from '../../frame/i18n/translate';
import { limits } from '../../frame/validate/limits';
import { saveFile } from '../../shell/files';

export const CSV_TYPE = 'text/csv;charset=utf-8';

/** Rows as CSV text: defused cells, commas between cells, CRLF between rows. */
export function csvText(rows: readonly (readonly unknown[])[]): string {
  return rows.map((row) => row.map(csvCell).join(',')).join('\r\n');
}

/** The file a spreadsheet opens as UTF-8: without the byte-order mark Excel guesses ANSI. */
export function csvBlob(rows: readonly (readonly unknown[])[]): Blob {
  return new Blob(['\uFEFF', csvText(rows)], { type: CSV_TYPE });
}

/** Hands the rows to the save helper; false when the user cancelled or saving failed. */
export function saveCsv(name: string, rows: readonly (readonly unknown[])[]): Promise<boolean> {
  return saveFile(name.toLowerCase().endsWith('.csv') ? name : `${name}.csv`, csvBlob(rows));
}

// Windows-1252 characters for bytes 0x80-0x9F; the five unassigned bytes keep their code.
const WINDOWS_1252_HIGH =
  '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

/**
 * A file's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252, which is
 * what spreadsheets on Windows save as "CSV" by default.
 */
export function decodeCsvBytes(bytes: ArrayBuffer | Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    // Some engines decode this label as ISO-8859-1, so the 0x80-0x9F row is mapped here.
    return new TextDecoder('windows-1252')
      .decode(bytes)
      .replace(/[\u0080-\u009f]/g, (ch) => WINDOWS_1252_HIGH[ch.charCodeAt(0) - 0x80]);
  }
}

/**
 * Text into rows of cells. Commas and semicolons both separate cells, since spreadsheets
 * in comma-decimal regions write semicolons. Throws an Error with a message to show.
 */
export function readCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;

  const endCell = () => {
    row.push(cell);
    cell = '';
    if (row.length > limits.csvColumns) {
      throw new Error(translate('inv.errTooManyColumns', { max: limits.csvColumns }));
    }
  };
  const endRow = () => {
    endCell();
    if (row.some((value) => value.trim() !== '')) rows.push(row);
    row = [];
  };

  const source = text.startsWith('\uFEFF') ? text.slice(1) : text;
  for (let i = 0; i < source.length; i += 1) {
    const ch = source[i];
    if (quoted) {
      if (ch !== '"') cell += ch;
      else if (source[i + 1] === '"') {
        cell += '"';
        i += 1;
      } else quoted = false;
    } else if (ch === '"') quoted = true;
    else if (ch === ',' || ch === ';') endCell();
    else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && source[i + 1] === '\n') i += 1;
      endRow();
    } else cell += ch;
  }
  if (quoted) throw new Error(translate('inv.errCsvQuote'));
  if (cell !== '' || row.length > 0) endRow();
  return rows;
}
