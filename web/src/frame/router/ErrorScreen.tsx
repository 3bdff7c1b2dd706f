import { useEffect } from 'react';
import { Link, useRouter, type ErrorComponentProps } from '@tanstack/react-router';
import { AlertTriangle } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';
import { buttonClass } from '../ui/styles';
import { guardedReload, isCodeLoadingFailure, reloadNow } from './codeLoading';

/** Shown in place of a route that failed while loading or rendering. */
export function ErrorScreen({ error, reset }: ErrorComponentProps) {
  const { t } = useLocale();
  const router = useRouter();
  const codeMissing = isCodeLoadingFailure(error);

  useEffect(() => {
    console.error(error);
    if (codeMissing) guardedReload();
  }, [error, codeMissing]);

  const tryAgain = () => {
    // The user asking is not a loop, so their reload is never refused.
    if (codeMissing) {
      reloadNow();
      return;
    }
    void router.invalidate().finally(reset);
  };

  return (
    <main
      role="alert"
      className="flex min-h-[60vh] flex-1 flex-col items-center justify-center px-6 py-16 text-center"
    >
      <span className="mb-5 flex size-14 items-center justify-center rounded-full bg-destructive/10 text-destructive">
        <AlertTriangle className="size-7" aria-hidden />
      </span>
      <h1 className="font-display text-3xl font-semibold tracking-tight">
        {t('errors.pageDidntLoad')}
      </h1>
      <p className="mt-2 max-w-md text-sm text-muted-foreground">{t('errors.pageDidntLoadBody')}</p>
      <div className="mt-6 flex flex-wrap justify-center gap-2">
        <button type="button" className={buttonClass('primary')} onClick={tryAgain}>
          {t('common.tryAgain')}
        </button>
        <Link to="/" className={buttonClass('outline')}>
          {t('errors.goHome')}
        </Link>
      </div>
    </main>
  );
}
