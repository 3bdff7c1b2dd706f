/** Input limits, in characters unless the name says otherwise. */
export const limits = {
  name: 100,
  businessName: 200,
  storeName: 120,
  productName: 200,
  sku: 64,
  category: 120,
  note: 500,
  address: 240,
  taxId: 40,
  customerName: 120,
  phone: 32,
  currency: 4,
  email: 254,
  password: 72,
  passwordBytes: 72,
  pinMin: 4,
  pinMax: 8,
  csvBytes: 5_000_000,
  csvRows: 5_000,
  csvColumns: 256,
  money: 10_000_000_000,
} as const;

// Control characters can hide text in receipts and logs; angle brackets and backticks are
// what markup and template injection need.
// eslint-disable-next-line no-control-regex
const UNSAFE = /[\u0000-\u001f\u007f-\u009f<>`]/;
// eslint-disable-next-line no-control-regex
const UNSAFE_ALL = /[\u0000-\u001f\u007f-\u009f<>`]/g;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

export function hasUnsafeCharacter(text: string): boolean {
  return UNSAFE.test(text);
}

export function removeUnsafeCharacters(text: string): string {
  return text.replace(UNSAFE_ALL, '');
}

export function hasControlCharacter(text: string): boolean {
  return CONTROL.test(text);
}

/** Whatever a form hands over, as text; validators must never throw on it. */
export function asText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === null || value === undefined) return '';
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') {
    return String(value);
  }
  try {
    return String(value);
  } catch {
    return '';
  }
}
