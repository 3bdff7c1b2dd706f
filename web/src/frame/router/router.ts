import { createHashHistory, createRouter } from '@tanstack/react-router';
import type { QueryClient } from '@tanstack/react-query';
import { isDesktop } from '../../shell/host';
import { ErrorScreen } from './ErrorScreen';
import { NotFoundScreen } from './NotFoundScreen';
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
    defaultErrorComponent: ErrorScreen,
    defaultNotFoundComponent: NotFoundScreen,
    defaultPreload: 'intent',
    defaultPreloadStaleTime: 30_000,
    // A route keeps only the search parameters it checks; anything else is dropped.
    search: { strict: true },
  });
}

export type AppRouter = ReturnType<typeof createAppRouter>;

declare module '@tanstack/react-router' {
  interface Register {
    router: AppRouter;
  }
}
