import type { QueryClient } from '@tanstack/react-query';

/** Reads that change whenever a sale is recorded; each one is a key prefix. */
export const SALE_RELATED_KEYS = [
  'sales',
  'sales-page',
  'sales-summary',
  'sale',
  'sale-item-costs',
  'refunds',
  'stock',
  'movements',
  'drawer',
  'shifts',
  'shift-summary',
  'dash-alerts',
  'pending-approvals',
] as const;

export function invalidateSaleKeys(client: QueryClient): Promise<void> {
  return Promise.all(
    SALE_RELATED_KEYS.map((key) => client.invalidateQueries({ queryKey: [key] })),
  ).then(() => undefined);
}
