import { groupDigits } from './number';

const currencySymbols: Record<string, string> = {
  MWK: 'MK',
  USD: '$',
  ZAR: 'R',
  KES: 'KSh',
  TZS: 'TSh',
  ZMW: 'ZK',
  BWP: 'P',
  MZN: 'MT',
  GBP: '£',
  EUR: '€',
};

/** U+2212, so negative amounts line up with the digits and never read as a hyphen. */
export const MINUS = '\u2212';

export type Amount = number | string | null | undefined;

/** Known codes map to their symbol; any other code is shown exactly as stored. */
export function currencySymbol(currency: string | null | undefined): string {
  const code = currency ?? '';
  return currencySymbols[code.trim().toUpperCase()] ?? code;
}

function toNumber(amount: Amount): number {
  const value = typeof amount === 'number' ? amount : Number(amount ?? 0);
  return Number.isFinite(value) ? value : 0;
}

// Binary fractions put 1.005 * 100 at 100.4999…; trimming to 15 significant digits first
// lets halves round upwards as a cashier expects.
function roundTo(value: number, decimals: number): number {
  const factor = 10 ** decimals;
  return Math.round(Number((value * factor).toPrecision(15))) / factor;
}

export function formatMoney(currency: string | null | undefined, amount: Amount): string {
  const value = toNumber(amount);
  const rounded = roundTo(Math.abs(value), 2);
  const whole = Math.abs(rounded - Math.round(rounded)) < 1e-9;
  const [intPart, fraction] = (whole ? Math.round(rounded).toFixed(0) : rounded.toFixed(2)).split(
    '.',
  );
  const body = currencySymbol(currency) + groupDigits(intPart) + (fraction ? `.${fraction}` : '');
  // A sub-cent negative rounds to zero, and "−MK0" would be a misleading figure.
  return value < 0 && rounded !== 0 ? MINUS + body : body;
}

export function formatCompact(amount: Amount): string {
  const value = toNumber(amount);
  const abs = Math.abs(value);
  let shown: number;
  let suffix = '';
  if (abs >= 1_000_000) {
    shown = roundTo(abs / 1_000_000, 1);
    suffix = 'M';
  } else if (abs >= 1_000) {
    shown = roundTo(abs / 1_000, 1);
    suffix = 'k';
  } else {
    shown = roundTo(abs, 0);
  }
  const text = (Number.isInteger(shown) ? shown.toFixed(0) : shown.toFixed(1)) + suffix;
  return value < 0 && shown !== 0 ? MINUS + text : text;
}
