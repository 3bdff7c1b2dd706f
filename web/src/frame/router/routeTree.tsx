import {
  Outlet,
  createRootRouteWithContext,
  createRoute,
  redirect,
  type RouteComponent,
} from '@tanstack/react-router';
import type { QueryClient } from '@tanstack/react-query';
import { isDesktop } from '../../shell/host';
import { loadBackendClient } from '../backend/client';
import { currentUserId } from '../backend/currentUser';
import type { TextKey } from '../i18n/translate';
import { arrivedForRecovery } from '../signin/recoveryArrival';
import { ErrorScreen } from './ErrorScreen';
import { lazyPage } from './lazyPage';
import { NotFoundScreen } from './NotFoundScreen';
import { Root } from './Root';
import { stocktakeSearch, storesSearch } from './search';
import { ROOT_TITLE } from './titles';

export interface RouterContext {
  queryClient: QueryClient;
}

declare module '@tanstack/react-router' {
  interface StaticDataRouteOption {
    /** The document title while this route is the deepest one with a title. */
    title?: string;
    /** The heading of a page whose screen is not built yet. */
    heading?: TextKey;
  }
}

const pendingPage = lazyPage(() => import('./PendingPage'), 'PendingPage');

export const rootRoute = createRootRouteWithContext<RouterContext>()({
  component: Root,
  errorComponent: ErrorScreen,
  notFoundComponent: NotFoundScreen,
  staticData: { title: ROOT_TITLE },
});

const landingRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/',
  beforeLoad: () => {
    if (isDesktop()) throw redirect({ to: '/app', replace: true });
  },
  component: lazyPage(() => import('../../landing/LandingPage'), 'LandingPage'),
  staticData: { title: 'Tallo POS | The lite POS for African shops that works offline' },
});

const authRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/auth',
  beforeLoad: async () => {
    // A reset link signs the account in; the new password is chosen here first.
    if (arrivedForRecovery()) return;
    if (await currentUserId()) throw redirect({ to: '/app', replace: true });
  },
  component: lazyPage(() => import('../signin/SignInPage'), 'SignInPage'),
  staticData: { title: 'Sign in | Tallo' },
});

// The host's start document: the frame and nothing else. A browser has no use for it.
const shellRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/shell',
  beforeLoad: () => {
    if (!isDesktop()) throw redirect({ to: '/', replace: true });
  },
  component: () => null,
  staticData: { title: 'Tallo POS' },
});

const signedInRoute = createRoute({
  getParentRoute: () => rootRoute,
  id: 'signed-in',
  beforeLoad: async () => {
    const id = await currentUserId();
    if (!id) throw redirect({ to: '/auth', replace: true });
    // Every screen below calls the backend through the loaded client.
    await loadBackendClient();
    return { user: { id } };
  },
});

export const appRoute = createRoute({
  getParentRoute: () => signedInRoute,
  path: '/app',
  component: lazyPage(() => import('../layout/SignedInLayout'), 'SignedInLayout'),
  staticData: { title: 'Register | Tallo' },
});

interface PageRoute {
  path: string;
  title: string;
  heading: TextKey;
  component?: RouteComponent;
}

function page<P extends string>(
  parent: () => typeof appRoute,
  path: P,
  spec: Omit<PageRoute, 'path'>,
) {
  return createRoute({
    getParentRoute: parent,
    path,
    component: spec.component ?? pendingPage,
    staticData: { title: spec.title, heading: spec.heading },
  });
}

const app = () => appRoute;

const collectionsRoute = createRoute({
  getParentRoute: app,
  path: 'collections',
  component: Outlet,
});

const collectionRoutes = [
  createRoute({
    getParentRoute: () => collectionsRoute,
    path: '/',
    component: pendingPage,
    staticData: { title: 'Collections | Tallo', heading: 'nav.collections' },
  }),
  createRoute({
    getParentRoute: () => collectionsRoute,
    path: '$id',
    component: pendingPage,
    staticData: { title: 'Edit collection | Tallo', heading: 'nav.collections' },
  }),
] as const;

const stocktakeRoute = createRoute({
  getParentRoute: app,
  path: 'stocktake',
  validateSearch: stocktakeSearch,
  component: pendingPage,
  staticData: { title: 'Stock takes | Tallo', heading: 'nav.stocktakes' },
});

const storesRoute = createRoute({
  getParentRoute: app,
  path: 'stores',
  validateSearch: storesSearch,
  component: pendingPage,
  staticData: { title: 'Locations | Tallo', heading: 'nav.locations' },
});

const appChildren = [
  page(app, '/', {
    title: 'Register | Tallo',
    heading: 'nav.pos',
    component: lazyPage(() => import('../../till/register/RegisterPage'), 'RegisterPage'),
  }),
  page(app, 'dashboard', { title: 'Dashboard | Tallo', heading: 'nav.dashboard' }),
  page(app, 'sales', { title: 'Sales | Tallo', heading: 'nav.sales' }),
  page(app, 'sales/$id', { title: 'Sale details | Tallo', heading: 'nav.sales' }),
  page(app, 'invoices', { title: 'Invoices | Tallo', heading: 'nav.approvals' }),
  page(app, 'laybys', { title: 'Laybys | Tallo', heading: 'nav.laybys' }),
  page(app, 'shifts', { title: 'Cash drawer | Tallo', heading: 'nav.cashDrawer' }),
  page(app, 'inventory', { title: 'Inventory | Tallo', heading: 'nav.inventory' }),
  page(app, 'transfers', { title: 'Stock transfers | Tallo', heading: 'nav.transfers' }),
  collectionsRoute.addChildren(collectionRoutes),
  stocktakeRoute,
  page(app, 'stocktake/$id', { title: 'Stock take | Tallo', heading: 'nav.stocktakes' }),
  page(app, 'reports', { title: 'Business report | Tallo', heading: 'nav.reports' }),
  page(app, 'expenses', { title: 'Expenses | Tallo', heading: 'nav.expenses' }),
  page(app, 'business', { title: 'Business | Tallo', heading: 'nav.business' }),
  storesRoute,
  page(app, 'stores/$id', { title: 'Location | Tallo', heading: 'nav.locations' }),
  page(app, 'staff', { title: 'Staff | Tallo', heading: 'nav.staff' }),
  page(app, 'staff/new', { title: 'New staff | Tallo', heading: 'nav.staff' }),
  page(app, 'staff/$id', { title: 'Edit staff | Tallo', heading: 'nav.staff' }),
] as const;

export const routeTree = rootRoute.addChildren([
  landingRoute,
  authRoute,
  shellRoute,
  signedInRoute.addChildren([appRoute.addChildren(appChildren)]),
]);
