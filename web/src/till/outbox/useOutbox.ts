// The outbox half of the POS context: queueing a sale that cannot reach the backend,
// and the sender that drains the queue while the till is online and unlocked.
import { useCallback, useEffect, useMemo, useState, type RefObject } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { backendClient } from '../../frame/backend/client';
import { translate } from '../../frame/i18n/translate';
import { newId } from '../../shell/ids';
import { isNetworkError } from '../../shell/network';
import { readOutbox, writeOutbox } from '../../shell/outbox';
import { invalidateSaleKeys } from '../checkout/saleKeys';
import type { CheckoutResult, OutboxEntry, SaleRequest } from '../checkout/types';
import { messageOf } from '../pos/backendMessage';
import type { CheckoutOptions } from '../checkout/saleRequest';
import type { PosContextValue, StaffSession } from '../pos/types';
import { createSender, type OutboxStore, type SendEntry } from './sender';
import { checkoutResult } from '../checkout/result';

export const SEND_INTERVAL_MS = 30_000;

type OutboxMembers = Pick<
  PosContextValue,
  'checkout' | 'queue' | 'syncQueue' | 'dropQueued' | 'retryQueued'
>;

interface Deps {
  userId: string;
  staffRef: RefObject<StaffSession | null>;
  staff: StaffSession | null;
  online: boolean;
  rpc: PosContextValue['rpc'];
  setOutboxSending: (running: boolean) => void;
  queryClient: QueryClient;
}

const deviceOffline = () => typeof navigator !== 'undefined' && navigator.onLine === false;

export function useOutbox(deps: Deps): OutboxMembers {
  const { userId, staffRef, staff, online, rpc, setOutboxSending, queryClient } = deps;
  const [held, setHeld] = useState(() => ({ userId, list: readOutbox<OutboxEntry>(userId) }));
  if (held.userId !== userId) setHeld({ userId, list: readOutbox<OutboxEntry>(userId) });
  const queue = held.list;

  const store = useMemo(
    (): OutboxStore => ({
      read: () => readOutbox<OutboxEntry>(userId),
      write: (list) => {
        if (!writeOutbox(userId, list)) return false;
        setHeld({ userId, list });
        return true;
      },
    }),
    [userId],
  );

  const send = useCallback<SendEntry>(
    async (entry) => {
      const { error } = await backendClient.rpc('checkout_ref', {
        ...entry.args,
        p_token: staffRef.current?.token,
        p_client_ref: entry.ref,
        p_occurred_at: entry.at,
      });
      if (error) throw new Error(messageOf(error));
    },
    [staffRef],
  );

  const sender = useMemo(
    () =>
      createSender({
        store,
        send,
        ready: () => !deviceOffline() && staffRef.current !== null,
        onRunning: setOutboxSending,
        onRecorded: () => void invalidateSaleKeys(queryClient),
      }),
    [store, send, staffRef, setOutboxSending, queryClient],
  );

  const syncQueue = useCallback(async () => {
    await sender.sync();
  }, [sender]);

  const hasWaiting = queue.some((entry) => !entry.error);
  const unlocked = staff !== null;
  useEffect(() => {
    if (!online || !unlocked || !hasWaiting) return undefined;
    void sender.sync();
    const timer = setInterval(() => void sender.sync(), SEND_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [online, unlocked, hasWaiting, queue, sender]);

  const enqueue = useCallback(
    (ref: string, request: SaleRequest, estTotal: number): CheckoutResult => {
      const entry: OutboxEntry = {
        ref,
        at: new Date().toISOString(),
        total: estTotal,
        storeId: String(request.p_store),
        args: request,
      };
      if (!store.write([...store.read(), entry])) throw new Error(translate('offline.storageFull'));
      return { id: ref, number: 0, status: 'completed', total: estTotal, tax: 0, offline: true };
    },
    [store],
  );

  const checkout = useCallback(
    async (request: SaleRequest, options: CheckoutOptions): Promise<CheckoutResult> => {
      const ref = newId();
      if (options.offlineOk && deviceOffline()) return enqueue(ref, request, options.estTotal);
      try {
        const answer = await rpc('checkout_ref', { p_client_ref: ref, ...request });
        return checkoutResult(answer);
      } catch (error) {
        if (options.offlineOk && isNetworkError(messageOf(error))) {
          return enqueue(ref, request, options.estTotal);
        }
        throw error;
      }
    },
    [rpc, enqueue],
  );

  const dropQueued = useCallback(
    (ref: string) => {
      store.write(store.read().filter((entry) => entry.ref !== ref));
    },
    [store],
  );

  const retryQueued = useCallback(
    (ref: string) => {
      store.write(
        store.read().map((entry) => {
          if (entry.ref !== ref) return entry;
          const waiting = { ...entry };
          delete waiting.error;
          return waiting;
        }),
      );
    },
    [store],
  );

  return { checkout, queue, syncQueue, dropQueued, retryQueued };
}
