import { useEffect, useState } from 'react';
import { useLocation } from '@tanstack/react-router';
import { useLocale } from '../i18n/useLocale';
import { buttonClass, cardClass, cx } from '../ui/styles';

const CONSENT_KEY = 'tallo-cookie-consent';
const DELAY_MS = 800;

type Choice = 'all' | 'necessary';

function readChoice(): Choice | null {
  try {
    const value = globalThis.localStorage?.getItem(CONSENT_KEY);
    return value === 'all' || value === 'necessary' ? value : null;
  } catch {
    return null;
  }
}

/** The cookie notice of the web site; the till itself never shows it. */
export function ConsentNotice() {
  const { t } = useLocale();
  const pathname = useLocation({ select: (location) => location.pathname });
  const [choice, setChoice] = useState<Choice | null>(readChoice);
  const [shownFor, setShownFor] = useState<string | null>(null);
  const inWorkspace = pathname === '/app' || pathname.startsWith('/app/');
  const wanted = choice === null && !inWorkspace;

  useEffect(() => {
    if (!wanted) return undefined;
    const timer = setTimeout(() => setShownFor(pathname), DELAY_MS);
    return () => clearTimeout(timer);
  }, [wanted, pathname]);

  if (!wanted || shownFor !== pathname) return null;

  const choose = (value: Choice) => {
    try {
      globalThis.localStorage?.setItem(CONSENT_KEY, value);
    } catch {
      // Not stored: the notice is gone for this visit and asks again next time.
    }
    setChoice(value);
  };

  return (
    <section
      role="dialog"
      aria-label={t('consent.ariaLabel')}
      className={cx(
        cardClass,
        'fixed inset-x-3 bottom-3 z-40 p-4 shadow-lg sm:right-auto sm:left-4 sm:max-w-sm',
      )}
    >
      <h2 className="text-sm font-semibold">{t('consent.title')}</h2>
      <p className="mt-1 text-sm text-muted-foreground">{t('consent.body')}</p>
      <div className="mt-3 flex flex-wrap gap-2">
        <button
          type="button"
          className={buttonClass('primary', 'sm')}
          onClick={() => choose('all')}
        >
          {t('consent.acceptAll')}
        </button>
        <button
          type="button"
          className={buttonClass('outline', 'sm')}
          onClick={() => choose('necessary')}
        >
          {t('consent.necessaryOnly')}
        </button>
      </div>
    </section>
  );
}
