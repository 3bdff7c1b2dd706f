import { useEffect, useLayoutEffect } from 'react';
import { Outlet, useRouter } from '@tanstack/react-router';
import { useQueryClient } from '@tanstack/react-query';
import { Toaster } from 'sonner';
import { isDesktop } from '../../shell/host';
import { routeExternalLinks } from '../../shell/links';
import { syncLocale } from '../i18n/locale';
import { ConsentNotice } from './ConsentNotice';
import { DocumentTitle } from './DocumentTitle';
import { followSessionEvents } from './sessionEvents';
import { ROOT_TITLE } from './titles';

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
      <Toaster
        position="bottom-right"
        visibleToasts={3}
        duration={4000}
        richColors
        closeButton
        style={{ fontFamily: 'var(--font-sans)' }}
      />
    </>
  );
}
