export const LISTED_CURRENCIES = [
  'MWK',
  'USD',
  'ZAR',
  'KES',
  'TZS',
  'ZMW',
  'BWP',
  'MZN',
  'GBP',
  'EUR',
] as const;

/** A hand-typed code: capital letters A–Z only, at most four. */
export function typedCurrency(text: string): string {
  return text
    .toUpperCase()
    .replace(/[^A-Z]/g, '')
    .slice(0, 4);
}

export function isListedCurrency(code: string): boolean {
  return (LISTED_CURRENCIES as readonly string[]).includes(code);
}
