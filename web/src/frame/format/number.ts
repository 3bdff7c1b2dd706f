/** Puts "," between groups of three in a run of digits. */
export function groupDigits(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

/** A plain number with "," between thousands, as messages quote limits (10,000,000,000). */
export function formatNumber(value: number): string {
  if (!Number.isFinite(value)) return String(value);
  const [intPart, fraction] = Math.abs(value).toString().split('.');
  return (value < 0 ? '-' : '') + groupDigits(intPart) + (fraction ? `.${fraction}` : '');
}
