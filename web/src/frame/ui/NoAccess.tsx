import { Link } from '@tanstack/react-router';
import { ShieldX } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';
import { buttonClass, cardClass, cx } from './styles';

/** Stands in for a page the unlocked staff member may not open. */
export function NoAccess() {
  const { t } = useLocale();
  return (
    <div
      className={cx(
        cardClass,
        'mx-auto mt-10 flex max-w-md flex-col items-center gap-4 p-8 text-center',
      )}
    >
      <span className="flex size-12 items-center justify-center rounded-full bg-muted text-muted-foreground">
        <ShieldX className="size-6" aria-hidden />
      </span>
      <p className="text-base font-medium text-foreground">{t('errors.noAccess')}</p>
      <Link to="/app/dashboard" className={buttonClass('outline', 'sm')}>
        {t('nav.dashboard')}
      </Link>
    </div>
  );
}
