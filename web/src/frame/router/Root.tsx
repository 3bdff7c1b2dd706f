import { lazy, Suspense, useEffect, useLayoutEffect, type ComponentType } from 'react';
import { Outlet, useRouter } from '@tanstack/react-router';
import { useQueryClient } from '@tanstack/react-query';
import { isDesktop } from '../../shell/host';
import { routeExternalLinks } from '../../shell/links';
import { syncLocale } from '../i18n/locale';
import { ConsentNotice } from './ConsentNotice';
import { DocumentTitle } from './DocumentTitle';
import { followSessionEvents } from './sessionEvents';
import { ROOT_TITLE } from './titles';

// Not part of the first screen. Without its code (offline right after an update) the
// till still works, only without notifications.
const Notifications = lazy((): Promise<{ default: ComponentType }> =>
  import('./Notifications').then(
    (module) => ({ default: module.Notifications }),
    () => ({ default: () => null }),
  ),
);

/** Around every route: language, session events, outside links and notifications. */
export function Root() {
  const router = useRouter();
  const queryClient = useQueryClient();

  // Before the first paint, so a Chichewa till never flashes English.
  useLayoutEffect(() => {
    syncLocale();
  }, []);
  useEffect(() => followSessionEvents(router, queryClient), [router, queryClient]);
  useEffect(() => routeExternalLinks(), []);

  return (
    <>
      <DocumentTitle fallback={ROOT_TITLE} />
      <Outlet />
      {!isDesktop() && <ConsentNotice />}
      <Suspense fallback={null}>
        <Notifications />
      </Suspense>
    </>
  );
}
