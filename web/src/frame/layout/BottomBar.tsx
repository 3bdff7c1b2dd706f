import { Link } from '@tanstack/react-router';
import { useLocale } from '../i18n/useLocale';
import { cx } from '../ui/styles';
import { exactMatch } from './linkMatch';
import { CountBadge } from './CountBadge';
import { groupIcons } from './groupIcons';
import type { NavGroup, NavGroupEntry } from './navigation';

type Props = { groups: NavGroupEntry[]; activeGroup: NavGroup | undefined; pendingCount: number };

/** The narrow arrangement's navigation, fixed at the bottom; it scrolls sideways when full. */
export function BottomBar({ groups, activeGroup, pendingCount }: Props) {
  const { t } = useLocale();
  return (
    <nav
      aria-label="Tallo"
      className="fixed inset-x-0 bottom-0 z-30 border-t border-border bg-card pb-[env(safe-area-inset-bottom)] md:hidden"
    >
      <ul className="flex overflow-x-auto px-1">
        {groups
          .filter((entry) => entry.group !== 'settings')
          .map((entry) => {
            const Icon = groupIcons[entry.group];
            const active = entry.group === activeGroup;
            return (
              <li key={entry.group} className="min-w-[4.5rem] flex-1">
                <Link
                  to={entry.path}
                  aria-current={active ? 'page' : undefined}
                  activeOptions={exactMatch}
                  className={cx(
                    'relative flex flex-col items-center gap-0.5 px-2 pt-2 pb-1.5 text-[0.7rem] font-medium whitespace-nowrap',
                    active ? 'text-primary-deep' : 'text-muted-foreground',
                  )}
                >
                  <span
                    className={cx(
                      'flex h-7 w-12 items-center justify-center rounded-full',
                      active && 'bg-primary/12',
                    )}
                  >
                    <Icon className="size-5" aria-hidden />
                  </span>
                  {t(entry.labelKey)}
                  {entry.group === 'sales' && (
                    <CountBadge count={pendingCount} className="absolute top-1 right-2" />
                  )}
                </Link>
              </li>
            );
          })}
      </ul>
    </nav>
  );
}
