// The reads a till needs to keep selling offline. Till searches, till stock reads
// and collection membership are short-lived and refetched, so they stay out.
const PERSISTED = new Set([
  'business',
  'stores',
  'store-payment-methods',
  'products',
  'collections',
  'stock',
  'staff-names',
]);

/** True when a query with this key belongs in the offline cache. */
export function isPersistedQueryKey(key: readonly unknown[]): boolean {
  const [first, second, third] = key;
  const resource = String(first);
  if (!PERSISTED.has(resource)) return false;
  switch (resource) {
    case 'products':
      return third !== true && second !== 'till';
    case 'stock':
      return second !== 'till';
    case 'collections':
      return second !== 'members';
    default:
      return true;
  }
}
