export const KEYPAD_MAX_DIGITS = 12;

/** The display after a digit: a lone 0 gives way, a thirteenth digit is refused. */
export function pressDigit(display: string, digit: string): string {
  if (display === '0') return digit;
  if (display.length >= KEYPAD_MAX_DIGITS) return display;
  return display + digit;
}

/** A typed amount for a custom item, or null when it is not a number above 0. */
export function customAmount(display: string): number | null {
  const amount = Number(display.trim());
  return display.trim() !== '' && Number.isFinite(amount) && amount > 0 ? amount : null;
}
