// One road for every code, whether scanned, seen by the camera or typed on the keypad:
// what the screen already shows, then the backend, then the items this till sold lately.
import { toast } from 'sonner';
import { backendClient } from '../../frame/backend/client';
import { translate } from '../../frame/i18n/translate';
import { isNetworkError } from '../../shell/network';
import { codePattern, findByCode, normalizeCode } from '../items/codes';
import { failRead } from '../items/fail';
import { ITEM_COLUMNS, toItem, type ItemRow } from '../items/rows';
import type { Item } from '../items/types';

export interface LookupContext {
  storeId: string | null;
  online: boolean;
  canStock: boolean;
  results: readonly Item[];
  recent: readonly Item[];
  add: (item: Item) => void;
  /** Opens quick add for an unknown code, in normal form. */
  onUnknown: (code: string) => void;
  /** The backend read; replaced in tests. */
  readCode?: (storeId: string, code: string) => Promise<Item[]>;
}

/** Active items of the store whose code matches, at most 5. */
export async function readCode(storeId: string, code: string): Promise<Item[]> {
  const { data, error } = await backendClient
    .from('products')
    .select(ITEM_COLUMNS)
    .eq('store_id', storeId)
    .eq('active', true)
    .ilike('sku', codePattern(code))
    .limit(5);
  if (error) failRead(error);
  return ((data ?? []) as ItemRow[]).map((row) => toItem(row));
}

/** Finds the item with the code and adds it; answers whether one was added. */
export async function lookupCode(code: string, context: LookupContext): Promise<boolean> {
  const { storeId, results, recent, add } = context;
  const shown = findByCode(results, code);
  if (shown) {
    add(shown);
    return true;
  }
  let reachable = context.online;
  if (context.online && storeId) {
    try {
      const found = findByCode(await (context.readCode ?? readCode)(storeId, code), code);
      if (found) {
        add(found);
        return true;
      }
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      if (!isNetworkError(message)) {
        toast.error(translate('errors.generic'));
        return false;
      }
      reachable = false;
    }
  }
  const remembered = findByCode(recent, code);
  if (remembered) {
    add(remembered);
    return true;
  }
  if (!reachable) {
    toast.error(translate('till.offlineLookup'));
    return false;
  }
  toast.error(translate('till.noBarcodeMatch', { code: normalizeCode(code) }));
  if (context.canStock) context.onUnknown(normalizeCode(code));
  return false;
}
