import { translate } from '../i18n/translate';
import { asText, limits } from './limits';
import type { Message } from './text';

// Browsers and the host report CSV files under many types, and sometimes none at all.
const CSV_TYPES = new Set([
  '',
  'text/csv',
  'text/plain',
  'text/comma-separated-values',
  'application/csv',
  'application/vnd.ms-excel',
  'application/octet-stream',
]);

/** Whether a chosen file may be read as a spreadsheet, before any of it is read. */
export function checkCsvFile(name: unknown, size: unknown, type: unknown): Message {
  const bytes = typeof size === 'number' ? size : Number(size);
  // An unknown size is no promise of content, so it counts as empty.
  if (!(bytes > 0)) return translate('inv.errFileEmpty');
  if (bytes > limits.csvBytes) return translate('inv.errFileTooLarge', { max: '5 MB' });
  const named = asText(name).trim().toLowerCase().endsWith('.csv');
  if (named && CSV_TYPES.has(asText(type).trim().toLowerCase())) return null;
  return translate('inv.errFileType');
}

const BINARY_STARTS = ['%PDF-', '{\\rtf'];
const MARKUP = /^\s*<(?:!doctype|html|head|body|table|svg|script|\?xml)/i;

function hasBinaryCharacter(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 32 && code !== 9 && code !== 10 && code !== 13) return true;
  }
  return false;
}

/** Catches a renamed PDF, word-processor or web page file from its first characters. */
export function checkCsvContent(text: unknown): Message {
  const head = asText(text).slice(0, 512);
  if (hasBinaryCharacter(head) || BINARY_STARTS.some((start) => head.startsWith(start))) {
    return translate('inv.errFileBinary');
  }
  if (MARKUP.test(head)) return translate('inv.errFileMarkup');
  return null;
}
