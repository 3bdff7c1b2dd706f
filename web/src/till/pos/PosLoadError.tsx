import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass } from '../../frame/ui/styles';

type Props = { message: string | null; retrying: boolean; onRetry: () => void };

/** The business could not be read and nothing is kept on this device to open on. */
export function PosLoadError({ message, retrying, onRetry }: Props) {
  const { t } = useLocale();
  return (
    <div role="alert" className="flex min-h-dvh items-center justify-center bg-background px-6">
      <div className="grid max-w-sm justify-items-center gap-3 text-center">
        <h1 className="text-lg font-semibold text-foreground">{t('errors.pageDidntLoad')}</h1>
        {message && <p className="text-sm break-words text-muted-foreground">{message}</p>}
        <button
          type="button"
          className={buttonClass('primary')}
          disabled={retrying}
          aria-busy={retrying}
          onClick={onRetry}
        >
          {t('common.tryAgain')}
        </button>
      </div>
    </div>
  );
}
