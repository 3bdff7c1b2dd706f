import { Link } from '@tanstack/react-router';
import { Download, Settings } from 'lucide-react';
import { installerUrl } from '../../shell/urls';
import { useLocale } from '../i18n/useLocale';
import { cx } from '../ui/styles';
import { exactMatch } from './linkMatch';
import { AccountMenu } from './AccountMenu';
import { CountBadge } from './CountBadge';
import { groupIcons } from './groupIcons';
import { Logo } from './Logo';
import type { NavGroup, NavGroupEntry } from './navigation';
import { StoreMenu } from './StoreMenu';

type Props = {
  groups: NavGroupEntry[];
  activeGroup: NavGroup | undefined;
  pendingCount: number;
  onSignOut: () => void;
};

const railLink =
  'group relative flex w-16 flex-col items-center gap-1 rounded-xl px-1 py-2 text-[0.65rem] font-medium leading-tight text-muted-foreground transition-colors hover:bg-muted hover:text-foreground focus-visible:outline-2 focus-visible:outline-ring';
const railLinkActive =
  'bg-primary/12 text-primary-deep hover:bg-primary/15 hover:text-primary-deep';

/** The wide arrangement's navigation: a fixed column on the left. */
export function Rail({ groups, activeGroup, pendingCount, onSignOut }: Props) {
  const { t } = useLocale();
  const settings = groups.find((entry) => entry.group === 'settings');
  return (
    <nav
      aria-label="Tallo"
      className="fixed inset-y-0 left-0 z-30 hidden w-[72px] flex-col items-center gap-3 border-r border-border bg-rail py-3 md:flex"
    >
      <Link to="/app/dashboard" aria-label="Tallo" title="Tallo" className="rounded-lg">
        <Logo className="size-10" title="Tallo" />
      </Link>
      <StoreMenu />
      <div className="h-px w-10 bg-border" />
      <ul className="flex flex-1 flex-col items-center gap-1 overflow-y-auto">
        {groups
          .filter((entry) => entry.group !== 'settings')
          .map((entry) => {
            const Icon = groupIcons[entry.group];
            const label = t(entry.labelKey);
            const active = entry.group === activeGroup;
            return (
              <li key={entry.group}>
                <Link
                  to={entry.path}
                  title={label}
                  aria-current={active ? 'page' : undefined}
                  activeOptions={exactMatch}
                  className={cx(railLink, active && railLinkActive)}
                >
                  <Icon className="size-5" aria-hidden />
                  <span className="w-full truncate text-center">{label}</span>
                  {entry.group === 'sales' && (
                    <CountBadge count={pendingCount} className="absolute top-0.5 right-1" />
                  )}
                </Link>
              </li>
            );
          })}
      </ul>
      {settings && (
        <Link
          to={settings.path}
          title={t('nav.settings')}
          aria-current={activeGroup === 'settings' ? 'page' : undefined}
          activeOptions={exactMatch}
          className={cx(railLink, activeGroup === 'settings' && railLinkActive)}
        >
          <Settings className="size-5" aria-hidden />
          <span className="w-full truncate text-center">{t('nav.settings')}</span>
        </Link>
      )}
      <a href={installerUrl} title={t('nav.downloadDesktop')} className={railLink}>
        <Download className="size-5" aria-hidden />
        <span className="w-full text-center">{t('nav.downloadDesktop')}</span>
      </a>
      <AccountMenu settingsPath={settings?.path} onSignOut={onSignOut} side="right" />
    </nav>
  );
}
