// The three reads every signed-in page shares. All three are kept in the offline
// cache, so a till that lost its connection still knows its business and stores.
import { queryOptions } from '@tanstack/react-query';
import { backendClient } from '../../frame/backend/client';
import { mapBackendMessage } from './backendMessage';
import type { Business, Store, StorePaymentMethod } from './types';

const STALE_MS = 5 * 60_000;

function fail(error: { message: string }): never {
  throw new Error(mapBackendMessage(error.message));
}

export const businessQuery = (userId: string) =>
  queryOptions({
    queryKey: ['business', userId],
    staleTime: STALE_MS,
    queryFn: async (): Promise<Business | null> => {
      const { data, error } = await backendClient
        .from('businesses')
        .select('id,name,currency,tax_rate,tax_inclusive')
        .limit(1);
      if (error) fail(error);
      return ((data ?? [])[0] as Business | undefined) ?? null;
    },
  });

export const storesQuery = (userId: string) =>
  queryOptions({
    queryKey: ['stores', userId],
    staleTime: STALE_MS,
    queryFn: async (): Promise<Store[]> => {
      const { data, error } = await backendClient
        .from('stores')
        .select(
          'id,name,store_type,phone,email,address,tax_number,tax_rate,tax_inclusive,archived_at',
        )
        .order('created_at');
      if (error) fail(error);
      return (data ?? []) as Store[];
    },
  });

export const storePaymentMethodsQuery = (userId: string) =>
  queryOptions({
    queryKey: ['store-payment-methods', userId],
    staleTime: STALE_MS,
    queryFn: async (): Promise<StorePaymentMethod[]> => {
      const { data, error } = await backendClient
        .from('store_payment_methods')
        .select('store_id,code')
        .order('code');
      if (error) fail(error);
      return (data ?? []) as StorePaymentMethod[];
    },
  });
