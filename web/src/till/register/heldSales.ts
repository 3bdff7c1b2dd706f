import type { HeldSale } from './types';

export function heldKey(storeId: string | null | undefined): string {
  return `tallo:held:${storeId ?? 'none'}`;
}

/** The store's parked carts, oldest first; anything unreadable counts as none. */
export function readHeld(storeId: string | null | undefined): HeldSale[] {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(heldKey(storeId)) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (entry): entry is HeldSale =>
        typeof entry === 'object' &&
        entry !== null &&
        typeof (entry as HeldSale).id === 'string' &&
        Array.isArray((entry as HeldSale).cart),
    );
  } catch {
    return [];
  }
}

/** Throws when the device has no room, so the caller keeps the cart it was about to park. */
export function writeHeld(storeId: string | null | undefined, held: readonly HeldSale[]): void {
  localStorage.setItem(heldKey(storeId), JSON.stringify(held));
}
