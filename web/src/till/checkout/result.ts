import { translate } from '../../frame/i18n/translate';
import type { CheckoutResult, SaleStatus } from './types';

const STATUSES: readonly SaleStatus[] = [
  'completed',
  'layby_open',
  'layby_completed',
  'pending_approval',
];

const amount = (value: unknown) => {
  const n = Number(value ?? 0);
  return Number.isFinite(n) ? n : 0;
};

/** The answer of `checkout_ref` with its money as numbers; anything else is a fault. */
export function checkoutResult(answer: unknown): CheckoutResult {
  const row = (Array.isArray(answer) ? answer[0] : answer) as Record<string, unknown> | null;
  const status = row?.status as SaleStatus;
  if (!row || !STATUSES.includes(status)) throw new Error(translate('errors.generic'));
  return {
    ...(typeof row.id === 'string' ? { id: row.id } : {}),
    number: amount(row.number),
    status,
    total: amount(row.total),
    tax: amount(row.tax),
  };
}
