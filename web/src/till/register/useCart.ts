// The sale being built: lines, discounts, customer and order note, with the recent items
// and the parked carts of this store. Every change goes through here.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { translate } from '../../frame/i18n/translate';
import { newId } from '../../shell/ids';
import { fetchItemsById } from '../items/itemQueries';
import type { Item } from '../items/types';
import { readHeld, writeHeld } from './heldSales';
import { readRecent, withRecent, writeRecent } from './recentItems';
import type { CartLine, Customer, Discounts, HeldSale } from './types';

export const NO_CUSTOMER: Customer = { name: '', phone: '' };
export const MAX_LINE_QTY = 999_999;

export interface LineEdit {
  qty: number;
  discount: number;
  note: string;
}

function withoutKey(discounts: Discounts, id: string): Discounts {
  if (!(id in discounts)) return discounts;
  const next = { ...discounts };
  delete next[id];
  return next;
}

export function useCart(storeId: string, userId: string) {
  const [cart, setCart] = useState<CartLine[]>([]);
  const [discounts, setDiscounts] = useState<Discounts>({});
  const [customer, setCustomer] = useState<Customer>(NO_CUSTOMER);
  const [orderNote, setOrderNote] = useState('');
  const [recent, setRecent] = useState<Item[]>(() => readRecent(userId));
  const [recentOwner, setRecentOwner] = useState(userId);
  const [held, setHeld] = useState<HeldSale[]>(() => readHeld(storeId));
  // Callbacks that run after an await read the cart as it is then, not as it was.
  const current = useRef({ cart, discounts });
  useLayoutEffect(() => {
    current.current = { cart, discounts };
  }, [cart, discounts]);

  if (recentOwner !== userId) {
    setRecentOwner(userId);
    setRecent(readRecent(userId));
  }

  const add = useCallback(
    (item: Item) => {
      setRecent((list) => {
        const next = withRecent(list, item);
        writeRecent(userId, next);
        return next;
      });
      setCart((lines) =>
        lines.some((line) => line.p.id === item.id)
          ? lines.map((line) => (line.p.id === item.id ? { ...line, qty: line.qty + 1 } : line))
          : [...lines, { p: item, qty: 1 }],
      );
    },
    [userId],
  );

  const step = useCallback((id: string, by: 1 | -1) => {
    setCart((lines) =>
      lines.map((line) => (line.p.id === id ? { ...line, qty: Math.max(1, line.qty + by) } : line)),
    );
  }, []);

  const remove = useCallback((id: string) => {
    const line = current.current.cart.find((entry) => entry.p.id === id);
    if (!line) return;
    setCart((lines) => lines.filter((entry) => entry.p.id !== id));
    setDiscounts((map) => withoutKey(map, id));
    toast(translate('till.removedItem', { name: line.p.name }), {
      action: {
        label: translate('till.undo'),
        onClick: () =>
          setCart((lines) => (lines.some((entry) => entry.p.id === id) ? lines : [...lines, line])),
      },
    });
  }, []);

  const saveLine = useCallback((id: string, edit: LineEdit) => {
    const note = edit.note.trim();
    setCart((lines) =>
      lines.map((line) => {
        if (line.p.id !== id) return line;
        const next: CartLine = { p: line.p, qty: edit.qty };
        if (note) next.note = note;
        return next;
      }),
    );
    setDiscounts((map) =>
      edit.discount > 0 ? { ...map, [id]: edit.discount } : withoutKey(map, id),
    );
  }, []);

  const clear = useCallback(() => {
    const before = current.current;
    setCart([]);
    setDiscounts({});
    toast(translate('till.clearedCart'), {
      action: {
        label: translate('till.undo'),
        onClick: () => {
          setCart(before.cart);
          setDiscounts(before.discounts);
        },
      },
    });
  }, []);

  const saveHeld = useCallback(
    (next: HeldSale[]) => {
      writeHeld(storeId, next);
      setHeld(next);
    },
    [storeId],
  );

  const hold = useCallback(() => {
    const { cart: lines, discounts: map } = current.current;
    if (lines.length === 0) return;
    try {
      saveHeld([
        ...readHeld(storeId),
        { id: newId(), at: Date.now(), cart: lines, discounts: map },
      ]);
    } catch {
      toast.error(translate('errors.generic'));
      return;
    }
    setCart([]);
    setDiscounts({});
    toast.success(translate('till.heldSaved'));
  }, [saveHeld, storeId]);

  const resume = useCallback(
    async (id: string) => {
      const entry = readHeld(storeId).find((sale) => sale.id === id);
      if (!entry) return;
      let fresh: Map<string, Item>;
      try {
        const items = await fetchItemsById(
          storeId,
          entry.cart.map((line) => line.p.id),
        );
        fresh = new Map(items.map((item) => [item.id, item]));
      } catch {
        // Offline the parked snapshots are the best the till knows.
        fresh = new Map(entry.cart.map((line) => [line.p.id, line.p]));
      }
      const lines = entry.cart
        .filter((line) => fresh.has(line.p.id))
        .map((line) => ({ ...line, p: fresh.get(line.p.id)! }));
      const kept: Discounts = {};
      for (const line of lines) {
        const amount = entry.discounts[line.p.id];
        if (amount > 0) kept[line.p.id] = amount;
      }
      const { cart: open, discounts: openDiscounts } = current.current;
      const list = readHeld(storeId);
      const swapped =
        open.length > 0
          ? list.map((sale) =>
              sale.id === id
                ? { id: newId(), at: Date.now(), cart: open, discounts: openDiscounts }
                : sale,
            )
          : list.filter((sale) => sale.id !== id);
      try {
        saveHeld(swapped);
      } catch {
        toast.error(translate('errors.generic'));
        return;
      }
      setCart(lines);
      setDiscounts(kept);
      toast.success(translate('till.heldResumed'));
    },
    [saveHeld, storeId],
  );

  const discard = useCallback(
    (id: string) => {
      try {
        saveHeld(readHeld(storeId).filter((sale) => sale.id !== id));
      } catch {
        toast.error(translate('errors.generic'));
      }
    },
    [saveHeld, storeId],
  );

  /** After a recorded sale: the next customer starts from nothing. */
  const reset = useCallback(() => {
    setCart([]);
    setDiscounts({});
    setCustomer(NO_CUSTOMER);
    setOrderNote('');
  }, []);

  return {
    cart,
    discounts,
    setDiscounts,
    customer,
    setCustomer,
    orderNote,
    setOrderNote,
    recent,
    held,
    add,
    step,
    remove,
    saveLine,
    clear,
    hold,
    resume,
    discard,
    reset,
  };
}

export type CartState = ReturnType<typeof useCart>;
