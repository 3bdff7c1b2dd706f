import { DropdownMenu } from 'radix-ui';
import { Check } from 'lucide-react';
import { usePos } from '../../till/pos/usePos';
import { useLocale } from '../i18n/useLocale';
import { StoreTypeBadge } from '../ui/StatusBadge';
import { cx } from '../ui/styles';
import { menuContentClass, menuItemClass, menuLabelClass } from './menuStyles';

function initials(name: string | undefined): string {
  const letters = (name ?? '').trim().slice(0, 2).toUpperCase();
  return letters || 'S';
}

/** The rail's store chooser; a staff member bound to one store cannot change it. */
export function StoreMenu() {
  const { t } = useLocale();
  const { stores, store, setStoreId, staff } = usePos();
  const bound = Boolean(staff?.store_id);
  const mixed =
    stores.some((s) => s.store_type === 'approval') &&
    stores.some((s) => s.store_type !== 'approval');
  const label = store?.name ?? t('nav.selectStore');
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        disabled={bound}
        title={label}
        aria-label={label}
        className="flex size-11 cursor-pointer items-center justify-center rounded-xl border border-border bg-muted text-sm font-semibold text-foreground transition-colors hover:border-primary/60 focus-visible:outline-2 focus-visible:outline-ring disabled:cursor-default disabled:opacity-70"
      >
        {initials(store?.name)}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          side="right"
          align="start"
          sideOffset={10}
          className={menuContentClass}
        >
          <DropdownMenu.Label className={menuLabelClass}>{t('nav.stores')}</DropdownMenu.Label>
          {stores.map((option) => (
            <DropdownMenu.Item
              key={option.id}
              className={cx(menuItemClass, 'justify-between gap-3')}
              onSelect={() => setStoreId(option.id)}
            >
              <span className="flex min-w-0 items-center gap-2">
                <Check
                  className={cx('size-4 text-primary', option.id !== store?.id && 'invisible')}
                  aria-hidden
                />
                <span className="truncate">{option.name}</span>
              </span>
              {mixed && <StoreTypeBadge storeType={option.store_type} />}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
