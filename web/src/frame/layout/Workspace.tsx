import { Fragment } from 'react';
import { Outlet, useLocation } from '@tanstack/react-router';
import { usePos } from '../../till/pos/usePos';
import { useSignOutDevice } from '../setup/useSignOutDevice';
import { BottomBar } from './BottomBar';
import { GroupTabs } from './GroupTabs';
import { MobileHeader } from './MobileHeader';
import { accessibleNavItems, activeNavItem, navGroups } from './navigation';
import { usePendingApprovalCount } from './pendingApprovals';
import { Rail } from './Rail';
import { useLockShortcut } from './useLockShortcut';

/** Everything around the pages once a staff member has unlocked the till. */
export function Workspace() {
  const { staff, store, lock } = usePos();
  const signOutDevice = useSignOutDevice();
  const onSignOut = () => void signOutDevice();
  const pathname = useLocation({ select: (location) => location.pathname });
  const pendingCount = usePendingApprovalCount();
  useLockShortcut(lock);

  const storeType = store?.store_type;
  const groups = navGroups(staff, storeType);
  const active = activeNavItem(pathname);
  const tabs = active
    ? accessibleNavItems(staff, storeType).filter((item) => item.group === active.group)
    : [];
  const settingsPath = groups.find((entry) => entry.group === 'settings')?.path;

  return (
    <div className="min-h-dvh bg-background">
      <Rail
        groups={groups}
        activeGroup={active?.group}
        pendingCount={pendingCount}
        onSignOut={onSignOut}
      />
      <MobileHeader settingsPath={settingsPath} pendingCount={pendingCount} onSignOut={onSignOut} />
      <div className="pb-24 md:pb-0 md:pl-[72px]">
        <main className="mx-auto w-full max-w-[1400px] px-4 py-5 md:px-8 md:py-8">
          {/* The desktop update prompt takes its place here, above the page. */}
          {staff && (
            <GroupTabs
              items={tabs}
              active={active}
              storeType={storeType}
              pendingCount={pendingCount}
            />
          )}
          {/* A new store or path starts the page afresh, so nothing leaks between stores. */}
          <Fragment key={`${store?.id ?? ''}|${pathname}`}>
            <Outlet />
          </Fragment>
        </main>
      </div>
      <BottomBar groups={groups} activeGroup={active?.group} pendingCount={pendingCount} />
    </div>
  );
}
