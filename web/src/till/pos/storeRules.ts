import { sortPaymentMethods } from '../../frame/setup/paymentMethods';
import type { Store, StorePaymentMethod } from './types';

/** A staff member bound to a store works there, whatever was chosen last on the device. */
export function currentStore(
  activeStores: readonly Store[],
  boundStoreId: string | null | undefined,
  chosenStoreId: string | null | undefined,
): Store | null {
  const preferred = boundStoreId || chosenStoreId;
  return activeStores.find((store) => store.id === preferred) ?? activeStores[0] ?? null;
}

/** Every store's methods: cash plus its own codes, in table order. */
export function methodsByStore(
  stores: readonly Store[],
  rows: readonly StorePaymentMethod[],
): Map<string, string[]> {
  const codes = new Map<string, string[]>(stores.map((store) => [store.id, ['cash']]));
  for (const row of rows) codes.get(row.store_id)?.push(row.code);
  for (const [id, list] of codes) codes.set(id, sortPaymentMethods(list));
  return codes;
}

/** Any one of the listed permissions; the owner holds all of them. */
export function canWith(
  staff: { owner: boolean; permissions: readonly string[] } | null,
  wanted: readonly string[],
): boolean {
  if (!staff) return false;
  if (staff.owner || wanted.length === 0) return true;
  return wanted.some((code) => staff.permissions.includes(code));
}
