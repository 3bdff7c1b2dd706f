import { createHashHistory, createRouter } from '@tanstack/react-router';
import type { QueryClient } from '@tanstack/react-query';
import { isDesktop } from '../../shell/host';
import { routeTree } from './routeTree';

/**
 * Inside the host the route lives in the address's fragment, so the host serves one
 * start document for every route; a web browser uses ordinary paths.
 */
export function createAppRouter(queryClient: QueryClient) {
  return createRouter({
    routeTree,
    context: { queryClient },
    history: isDesktop() ? createHashHistory() : undefined,
    scrollRestoration: true,
    notFoundMode: 'root',
    defaultPreload: 'intent',
    defaultPreloadStaleTime: 30_000,
  });
}

export type AppRouter = ReturnType<typeof createAppRouter>;

declare module '@tanstack/react-router' {
  interface Register {
    router: AppRouter;
  }
}
