// The ways a shop takes money. The table order is also the order of every method list.
import { Banknote, Landmark, Smartphone, type LucideIcon } from 'lucide-react';
import { translate, type TextKey } from '../i18n/translate';

export type PaymentKind = 'cash' | 'bank' | 'mobile';

interface MethodRow {
  code: string;
  kind: PaymentKind;
  /** Bank and mobile-money names read the same in every language. */
  label: string | TextKey;
  translated: boolean;
  /** Offered only where a store already has it. */
  legacy: boolean;
}

const row = (code: string, kind: PaymentKind, label: string, extra: Partial<MethodRow> = {}) => ({
  code,
  kind,
  label,
  translated: false,
  legacy: false,
  ...extra,
});

export const PAYMENT_METHODS: readonly MethodRow[] = [
  row('cash', 'cash', 'till.payCash', { translated: true }),
  row('national_bank', 'bank', 'National Bank'),
  row('standard_bank', 'bank', 'Standard Bank'),
  row('fdh', 'bank', 'FDH Bank'),
  row('fcb', 'bank', 'FCB'),
  row('nbs', 'bank', 'NBS Bank'),
  row('ecobank', 'bank', 'Ecobank'),
  row('airtel_money', 'mobile', 'Airtel Money'),
  row('mpamba', 'mobile', 'Mpamba'),
  row('card', 'bank', 'till.payCard', { translated: true, legacy: true }),
  row('mobile', 'mobile', 'till.payMobile', { translated: true, legacy: true }),
];

/** Codes found in stored records that are not methods a store can offer. */
const RECORD_LABELS: Readonly<Record<string, TextKey>> = {
  split: 'doc.split',
  store_credit: 'doc.storeCredit',
  till: 'exp.srcTill',
  bank: 'exp.srcBank',
};

const byCode = new Map(PAYMENT_METHODS.map((method, index) => [method.code, { method, index }]));

export const STANDARD_METHOD_CODES = PAYMENT_METHODS.filter((m) => !m.legacy).map((m) => m.code);
export const LEGACY_METHOD_CODES = PAYMENT_METHODS.filter((m) => m.legacy).map((m) => m.code);

export function paymentMethodLabel(code: string): string {
  const found = byCode.get(code)?.method;
  if (found) return found.translated ? translate(found.label as TextKey) : found.label;
  const recordKey = RECORD_LABELS[code];
  return recordKey ? translate(recordKey) : code;
}

export function paymentMethodKind(code: string): PaymentKind {
  return byCode.get(code)?.method.kind ?? 'bank';
}

const ICONS: Readonly<Record<PaymentKind, LucideIcon>> = {
  cash: Banknote,
  bank: Landmark,
  mobile: Smartphone,
};

export function paymentMethodIcon(code: string): LucideIcon {
  return ICONS[paymentMethodKind(code)];
}

export function isCash(code: string): boolean {
  return code.toLowerCase() === 'cash';
}

/** Duplicates removed, table order, unknown codes last in the order given. */
export function sortPaymentMethods(codes: readonly string[]): string[] {
  const unique = [...new Set(codes)];
  const known = unique.filter((code) => byCode.has(code));
  known.sort((a, b) => byCode.get(a)!.index - byCode.get(b)!.index);
  return [...known, ...unique.filter((code) => !byCode.has(code))];
}
