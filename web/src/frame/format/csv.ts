import { asText, hasUnsafeCharacter } from '../validate/limits';

const LEADING_CODE = /^[A-Za-z]{1,4}\s*/;
const LEADING_SIGN = /^[$€£]\s*/;
const NUMBER = /^[+-]?(?:\d{1,3}(?:[, ]\d{3})+|\d+)(?:\.\d{1,2})?$/;

/**
 * A number from a spreadsheet cell as people write it ("MWK 1,250.50", "1 234 567");
 * NaN for anything else, never a guess.
 */
export function readCsvNumber(cell: unknown): number {
  if (typeof cell === 'number') return Number.isFinite(cell) ? cell : Number.NaN;
  if (typeof cell !== 'string') return Number.NaN;
  const text = cell.trim().replace(LEADING_CODE, '').replace(LEADING_SIGN, '');
  if (!NUMBER.test(text)) return Number.NaN;
  return Number(text.replace(/[, ]/g, ''));
}

const FORMULA_START = /^[\t\r]?[=+\-@]/;

/** One cell as written to a CSV file, defused so a spreadsheet never runs it as a formula. */
export function csvCell(value: unknown): string {
  let text = asText(value);
  if (FORMULA_START.test(text) || hasUnsafeCharacter(text)) text = `'${text}`;
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}
