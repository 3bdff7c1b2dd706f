import { QueryClient } from '@tanstack/react-query';

/**
 * The page's one query cache. Switching between the till and other windows costs no
 * requests; a failed read is tried once more, a write never.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 60_000,
        gcTime: 30 * 60_000,
        refetchOnWindowFocus: false,
        retry: 1,
      },
      mutations: { retry: 0 },
    },
  });
}
