import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useQuery, useQueryClient, type Query } from '@tanstack/react-query';
import { formatCompact, formatMoney, type Amount } from '../../frame/format/money';
import { isPersistedQueryKey } from '../../shell/persistedKeys';
import { hydrateQueryCache, persistQueryCache } from '../../shell/queryCache';
import {
  clampAutoLockMinutes,
  readAutoLockMinutes,
  readChosenStore,
  writeAutoLockMinutes,
  writeChosenStore,
} from './devicePrefs';
import { PosContext } from './PosContext';
import { businessQuery, storePaymentMethodsQuery, storesQuery } from './posQueries';
import { watchExpiry, watchInactivity } from './sessionTimers';
import { callWithSession, requestLock, requestUnlock } from './staffCalls';
import { forgetStoredSession, readStoredSession, storeSession } from './staffSessionStore';
import { canWith, currentStore, methodsByStore } from './storeRules';
import type { PosContextValue, StaffSession, UnlockResult } from './types';
import { useOnline } from './useOnline';
import { PosLoadError } from './PosLoadError';
import { OutboxStatusBar } from '../outbox/OutboxStatusBar';
import { useOutbox } from '../outbox/useOutbox';

const CASH_ONLY = ['cash'];
const staffScoped = (query: Query) => !isPersistedQueryKey(query.queryKey);

interface DeviceState {
  userId: string;
  staff: StaffSession | null;
  chosenStoreId: string | null;
  autoLockMinutes: number;
}

function readDeviceState(userId: string): DeviceState {
  return {
    userId,
    staff: readStoredSession(userId),
    chosenStoreId: readChosenStore(userId),
    autoLockMinutes: readAutoLockMinutes(userId),
  };
}

type Props = { userId: string; children: ReactNode };

/** Wraps the signed-in area for one account: its business, stores and staff session. */
export function PosProvider({ userId, children }: Props) {
  const queryClient = useQueryClient();

  // The account's offline copy goes into the cache before the reads below start, so a
  // till without a connection opens on it.
  const [hydratedFor, setHydratedFor] = useState<string | null>(null);
  if (hydratedFor !== userId) {
    hydrateQueryCache(queryClient, userId);
    setHydratedFor(userId);
  }
  useEffect(() => persistQueryCache(queryClient, userId), [queryClient, userId]);

  const [device, setDevice] = useState(() => readDeviceState(userId));
  if (device.userId !== userId) setDevice(readDeviceState(userId));
  const { staff, chosenStoreId, autoLockMinutes } = device;

  const businessRead = useQuery(businessQuery(userId));
  const storesRead = useQuery(storesQuery(userId));
  const methodsRead = useQuery(storePaymentMethodsQuery(userId));
  const online = useOnline();

  const staffRef = useRef(staff);
  useEffect(() => {
    staffRef.current = staff;
  }, [staff]);
  const sendingRef = useRef(false);

  const endSession = useCallback(() => {
    forgetStoredSession(userId);
    staffRef.current = null;
    setDevice((old) => (old.staff ? { ...old, staff: null } : old));
    queryClient.removeQueries({ predicate: staffScoped });
  }, [queryClient, userId]);

  const lock = useCallback(async () => {
    const token = staffRef.current?.token;
    if (token) await requestLock(token);
    endSession();
  }, [endSession]);

  const unlock = useCallback(
    async (pin: string): Promise<UnlockResult> => {
      const answer = await requestUnlock(pin);
      if (!answer.ok) return answer;
      storeSession(userId, answer.session);
      staffRef.current = answer.session;
      setDevice((old) => ({ ...old, staff: answer.session }));
      void queryClient.invalidateQueries({ predicate: staffScoped });
      return { ok: true };
    },
    [queryClient, userId],
  );

  const rpc = useCallback(
    <T,>(name: string, args: Record<string, unknown> = {}) =>
      callWithSession<T>(name, staffRef.current?.token, args, endSession),
    [endSession],
  );

  const expiresAt = staff?.expires_at;
  useEffect(() => {
    if (!expiresAt) return undefined;
    return watchExpiry(expiresAt, () => void lock(), endSession);
  }, [expiresAt, lock, endSession]);

  const unlocked = staff !== null;
  useEffect(() => {
    if (!unlocked || autoLockMinutes <= 0) return undefined;
    return watchInactivity(
      window,
      autoLockMinutes,
      () => sendingRef.current,
      () => void lock(),
    );
  }, [unlocked, autoLockMinutes, lock]);

  const setAutoLockMinutes = useCallback(
    (minutes: number) => {
      const value = clampAutoLockMinutes(minutes);
      writeAutoLockMinutes(userId, value);
      setDevice((old) => ({ ...old, autoLockMinutes: value }));
    },
    [userId],
  );

  const setStoreId = useCallback(
    (id: string) => {
      writeChosenStore(userId, id);
      setDevice((old) => ({ ...old, chosenStoreId: id }));
    },
    [userId],
  );

  const setOutboxSending = useCallback((running: boolean) => {
    sendingRef.current = running;
  }, []);

  const refresh = useCallback(() => queryClient.invalidateQueries(), [queryClient]);

  const outbox = useOutbox({
    userId,
    staffRef,
    staff,
    online,
    rpc,
    setOutboxSending,
    queryClient,
  });
  const { checkout, queue, syncQueue, dropQueued, retryQueued } = outbox;

  const allStores = storesRead.data;
  const methodRows = methodsRead.data;
  const business = businessRead.data;
  const currency = business?.currency || 'MWK';

  const value = useMemo((): PosContextValue => {
    const all = allStores ?? [];
    const stores = all.filter((store) => !store.archived_at);
    const methods = methodsByStore(all, methodRows ?? []);
    const paymentMethodsFor = (storeId: string | null | undefined) =>
      (storeId && methods.get(storeId)) || CASH_ONLY;
    const store = currentStore(stores, staff?.store_id, chosenStoreId);
    return {
      userId,
      business,
      stores,
      archivedStores: all.filter((store) => store.archived_at),
      allStores: all,
      store,
      setStoreId,
      paymentMethods: paymentMethodsFor(store?.id),
      paymentMethodsFor,
      staff,
      unlock,
      lock,
      rpc,
      can: (permissions) => canWith(staff, permissions),
      money: (amount: Amount) => formatMoney(currency, amount),
      compactMoney: (amount: Amount) => formatCompact(amount),
      currency,
      autoLockMinutes,
      setAutoLockMinutes,
      setOutboxSending,
      online,
      refresh,
      checkout,
      queue,
      syncQueue,
      dropQueued,
      retryQueued,
    };
  }, [
    allStores,
    methodRows,
    business,
    currency,
    staff,
    chosenStoreId,
    userId,
    setStoreId,
    unlock,
    lock,
    rpc,
    autoLockMinutes,
    setAutoLockMinutes,
    setOutboxSending,
    online,
    refresh,
    checkout,
    queue,
    syncQueue,
    dropQueued,
    retryQueued,
  ]);

  // Without a kept copy the business read can only wait for the network (offline, or
  // paused by the query cache) or fail after its retries; the till says so at once
  // instead of loading on. It opens by itself once the read succeeds.
  const stuck =
    business === undefined &&
    (!online || businessRead.isError || businessRead.fetchStatus === 'paused');
  const retry = () =>
    void Promise.all(
      [businessRead, storesRead, methodsRead].map((read) => read.refetch({ cancelRefetch: true })),
    );

  return (
    <PosContext.Provider value={value}>
      {stuck ? (
        <PosLoadError
          message={businessRead.error?.message ?? null}
          retrying={online && businessRead.fetchStatus === 'fetching'}
          onRetry={retry}
        />
      ) : (
        children
      )}
      <OutboxStatusBar />
    </PosContext.Provider>
  );
}
