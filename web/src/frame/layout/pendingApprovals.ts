import { queryOptions, useQuery } from '@tanstack/react-query';
import { usePos } from '../../till/pos/usePos';
import { backendClient } from '../backend/client';

const MAX_ROWS = 100;

/** Sales of one approval store still waiting for an approver, oldest first. */
export const pendingApprovalsQuery = (storeId: string) =>
  queryOptions({
    queryKey: ['pending-approvals', storeId],
    queryFn: async () => {
      const { data, error } = await backendClient
        .from('sales')
        .select('id,store_id,created_at')
        .eq('status', 'pending_approval')
        .eq('store_id', storeId)
        .order('created_at', { ascending: true })
        .limit(MAX_ROWS);
      if (error) throw error;
      return data as { id: string; store_id: string; created_at: string }[];
    },
    staleTime: 20_000,
    // Polled only while the till is on screen; a till in the background asks nothing.
    refetchInterval: 30_000,
    refetchIntervalInBackground: false,
  });

/**
 * How many invoices wait in the current store, for the badges of the frame. Zero
 * unless the staff member may approve there and the store works by approval.
 */
export function usePendingApprovalCount(): number {
  const { staff, store, can } = usePos();
  const boundElsewhere = Boolean(staff?.store_id && store && staff.store_id !== store.id);
  const enabled =
    store !== null && store.store_type === 'approval' && can(['approvals']) && !boundElsewhere;
  const read = useQuery({ ...pendingApprovalsQuery(store?.id ?? ''), enabled });
  return enabled ? (read.data?.length ?? 0) : 0;
}
