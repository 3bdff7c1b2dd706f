import { Link } from '@tanstack/react-router';
import { useLocale } from '../i18n/useLocale';
import { cx } from '../ui/styles';
import { exactMatch } from './linkMatch';
import { CountBadge } from './CountBadge';
import { groupBaseLabelKey, navItemLabelKey, type NavItem, type StoreType } from './navigation';

type Props = {
  /** The accessible items of the active item's group. */
  items: NavItem[];
  active: NavItem | undefined;
  storeType: StoreType;
  pendingCount: number;
};

/** The pages of the current group as tabs; hidden when there is only one. */
export function GroupTabs({ items, active, storeType, pendingCount }: Props) {
  const { t } = useLocale();
  if (!active || items.length < 2) return null;
  return (
    <nav aria-label={t(groupBaseLabelKey[active.group])} className="mb-6 overflow-x-auto">
      <ul className="inline-flex gap-1 rounded-xl border border-border bg-card p-1">
        {items.map((item) => {
          const current = item.path === active.path;
          return (
            <li key={item.path}>
              <Link
                to={item.path}
                aria-current={current ? 'page' : undefined}
                activeOptions={exactMatch}
                className={cx(
                  'flex items-center gap-2 rounded-lg px-3.5 py-1.5 text-sm font-medium whitespace-nowrap transition-colors',
                  current
                    ? 'bg-foreground text-background'
                    : 'text-muted-foreground hover:bg-muted hover:text-foreground',
                )}
              >
                {t(navItemLabelKey(item, storeType))}
                {item.path === '/app/invoices' && <CountBadge count={pendingCount} />}
              </Link>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
