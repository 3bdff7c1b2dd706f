import { Link, useLocation, useRouter } from '@tanstack/react-router';
import { Logo } from '../layout/Logo';
import { useLocale } from '../i18n/useLocale';
import { buttonClass } from '../ui/styles';

/** Any address no route names. */
export function NotFoundScreen() {
  const { t } = useLocale();
  const router = useRouter();
  const pathname = useLocation({ select: (location) => location.pathname });
  return (
    <main className="flex min-h-dvh flex-col items-center justify-center bg-background px-6 py-16 text-center">
      <div className="flex items-center gap-3">
        <Logo className="size-9" />
        <code className="max-w-[60vw] truncate rounded-md bg-muted px-2 py-1 font-mono text-xs text-muted-foreground">
          {pathname}
        </code>
      </div>
      <p
        aria-hidden
        className="mt-10 flex items-center gap-3 font-hero text-8xl font-bold tracking-tighter text-foreground sm:text-9xl"
      >
        <span>4</span>
        <span className="inline-block size-[0.72em] rounded-full border-[0.14em] border-primary" />
        <span>4</span>
      </p>
      <h1 className="mt-8 font-display text-3xl font-semibold tracking-tight">
        {t('errors.pageNotFoundTitle')}
      </h1>
      <p className="mt-2 max-w-md text-sm text-muted-foreground">{t('errors.pageNotFoundBody')}</p>
      <div className="mt-8 flex flex-wrap justify-center gap-2">
        <Link to="/" className={buttonClass('primary')}>
          {t('errors.goHome')}
        </Link>
        <button
          type="button"
          className={buttonClass('outline')}
          onClick={() => router.history.back()}
        >
          {t('errors.goBack')}
        </button>
        <Link to="/auth" className={buttonClass('ghost')}>
          {t('errors.openSignIn')}
        </Link>
      </div>
    </main>
  );
}
