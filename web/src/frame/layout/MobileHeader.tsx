import { Link } from '@tanstack/react-router';
import { useLocale } from '../i18n/useLocale';
import { AccountMenu } from './AccountMenu';
import { countLabel, type NavPath } from './navigation';
import { StoreSelect } from './StoreSelect';

type Props = { settingsPath?: NavPath; pendingCount: number; onSignOut: () => void };

/** The narrow arrangement's top bar. */
export function MobileHeader({ settingsPath, pendingCount, onSignOut }: Props) {
  const { t } = useLocale();
  const waiting = t('dashboard.alertInvoices', { count: pendingCount });
  return (
    <header className="sticky top-0 z-30 flex items-center gap-2 border-b border-border bg-card/95 px-3 py-2 backdrop-blur md:hidden">
      <StoreSelect className="flex-1" />
      {/* The cash-drawer chip takes its place here once shifts exist. */}
      {pendingCount > 0 && (
        <Link
          to="/app/invoices"
          title={waiting}
          aria-label={waiting}
          className="flex h-9 shrink-0 items-center gap-1.5 rounded-full border border-warning/60 bg-warning/15 px-3 text-sm font-semibold text-warning-foreground tabular-nums"
        >
          <span className="relative flex size-2">
            <span className="absolute inline-flex size-full animate-ping rounded-full bg-warning" />
            <span className="relative inline-flex size-2 rounded-full bg-warning" />
          </span>
          {countLabel(pendingCount)}
        </Link>
      )}
      <AccountMenu settingsPath={settingsPath} onSignOut={onSignOut} />
    </header>
  );
}
