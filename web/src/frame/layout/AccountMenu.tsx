import { DropdownMenu } from 'radix-ui';
import { Link } from '@tanstack/react-router';
import { Languages, Lock, LogOut, Settings } from 'lucide-react';
import { usePos } from '../../till/pos/usePos';
import { localeNames, locales } from '../i18n/locale';
import { useLocale } from '../i18n/useLocale';
import { cx } from '../ui/styles';
import { menuContentClass, menuItemClass, menuLabelClass, menuSeparatorClass } from './menuStyles';
import type { NavPath } from './navigation';

type Props = {
  /** Where "Settings" leads, or undefined when the staff member has no settings page. */
  settingsPath?: NavPath;
  onSignOut: () => void;
  side?: 'right' | 'bottom';
};

/** The round button with the staff member's initials and the menu behind it. */
export function AccountMenu({ settingsPath, onSignOut, side = 'bottom' }: Props) {
  const { t, locale, setLocale } = useLocale();
  const { staff, lock } = usePos();
  const initials = (staff?.name ?? '').trim().slice(0, 2).toUpperCase();
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        aria-label={t('nav.menu')}
        title={staff?.name}
        className="flex size-10 cursor-pointer items-center justify-center rounded-full bg-foreground text-sm font-semibold text-background transition-opacity hover:opacity-90 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring"
      >
        {initials || '?'}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content side={side} align="end" sideOffset={10} className={menuContentClass}>
          {staff?.name && (
            <DropdownMenu.Label className="truncate px-2.5 pt-2 pb-1 text-sm font-semibold">
              {staff.name}
            </DropdownMenu.Label>
          )}
          {settingsPath && (
            <DropdownMenu.Item asChild className={cx(menuItemClass, 'gap-2')}>
              <Link to={settingsPath}>
                <Settings className="size-4 text-muted-foreground" aria-hidden />
                {t('nav.settings')}
              </Link>
            </DropdownMenu.Item>
          )}
          <DropdownMenu.Item className={cx(menuItemClass, 'gap-2')} onSelect={() => void lock()}>
            <Lock className="size-4 text-muted-foreground" aria-hidden />
            {t('nav.lockWorkspace')}
          </DropdownMenu.Item>
          <DropdownMenu.Separator className={menuSeparatorClass} />
          <DropdownMenu.Label className={cx(menuLabelClass, 'flex items-center gap-2')}>
            <Languages className="size-3.5" aria-hidden />
            {t('nav.language')}
          </DropdownMenu.Label>
          <DropdownMenu.RadioGroup value={locale} onValueChange={setLocale}>
            {locales.map((code) => (
              <DropdownMenu.RadioItem key={code} value={code} className={cx(menuItemClass, 'pl-8')}>
                <DropdownMenu.ItemIndicator className="absolute left-2.5 size-2 rounded-full bg-primary" />
                {localeNames[code]}
              </DropdownMenu.RadioItem>
            ))}
          </DropdownMenu.RadioGroup>
          <DropdownMenu.Separator className={menuSeparatorClass} />
          <DropdownMenu.Item
            className={cx(
              menuItemClass,
              'gap-2 text-destructive data-[highlighted]:bg-destructive/10',
            )}
            onSelect={onSignOut}
          >
            <LogOut className="size-4" aria-hidden />
            {t('nav.signOut')}
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
