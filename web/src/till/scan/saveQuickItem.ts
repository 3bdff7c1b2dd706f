import type { QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { translate } from '../../frame/i18n/translate';
import { validateAmount, validateSku, validateText } from '../../frame/validate/rules';
import { cleanText, firstError } from '../../frame/validate/text';
import { limits } from '../../frame/validate/limits';
import { normalizeCode } from '../items/codes';
import type { Item } from '../items/types';

type Rpc = <T = unknown>(name: string, args?: Record<string, unknown>) => Promise<T>;

export interface QuickItemInput {
  storeId: string | null;
  name: string;
  price: string;
  code: string;
  /** A custom amount receives one unit into stock for the sale. */
  receiveOne: boolean;
}

/** Checks the input; the first problem as a message, or null. */
export function checkQuickItem({ name, price, code }: QuickItemInput): string | null {
  return firstError(
    validateText(name, translate('common.name'), limits.productName),
    validateSku(code),
    validateAmount(price, {
      label: translate('inv.sellingPrice'),
      required: true,
      min: 0,
      max: 1_000_000_000,
    }),
  );
}

/**
 * Creates the item through the staff session and answers it for the cart (null when the
 * backend gave no id). Throws the message to show when the item could not be saved.
 */
export async function saveQuickItem(
  input: QuickItemInput,
  rpc: Rpc,
  queryClient: QueryClient,
): Promise<Item | null> {
  const problem = checkQuickItem(input);
  if (problem) throw new Error(problem);
  const name = cleanText(input.name, limits.productName);
  const sku = normalizeCode(input.code) || null;
  const price = Number(input.price.trim());
  const id = await rpc<unknown>('save_product', {
    p_store: input.storeId,
    p_id: null,
    p_name: name,
    p_sku: sku,
    p_category: null,
    p_price: price,
    p_cost: 0,
    p_active: true,
    p_reorder_point: null,
  });
  for (const key of ['products', 'stock', 'collections', 'dash-alerts']) {
    void queryClient.invalidateQueries({ queryKey: [key] });
  }
  const answered = typeof id === 'object' && id !== null ? (id as { id?: unknown }).id : id;
  const newId = typeof answered === 'string' && answered ? answered : null;
  if (input.receiveOne && newId) {
    try {
      await rpc('adjust_stock_reason', {
        p_store: input.storeId,
        p_product: newId,
        p_delta: 1,
        p_reason: 'correction',
        p_note: translate('till.customStockNote'),
      });
    } catch (error) {
      // The item exists and can be sold; only its stock count is behind.
      toast.error(error instanceof Error ? error.message : translate('errors.generic'));
    }
  }
  toast.success(translate('till.itemCreated', { name }));
  if (!newId) return null;
  return {
    id: newId,
    name,
    sku,
    category: null,
    price,
    cost: 0,
    active: true,
    reorder_point: null,
  };
}
