import { useCallback } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import { signOutDevice } from './signOutDevice';

/** The device sign-out, bound to this page's cache and router. */
export function useSignOutDevice(): () => Promise<void> {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  return useCallback(
    () => signOutDevice(queryClient, () => navigate({ to: '/auth', replace: true })),
    [queryClient, navigate],
  );
}
