import { Delete } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, captionClass, cx } from '../../frame/ui/styles';
import { typedAmount } from './tenders';

const KEYS = ['7', '8', '9', '4', '5', '6', '1', '2', '3', '.', '0', 'del'];

type Props = {
  amount: string;
  money: (amount: number) => string;
  disabled: boolean;
  onKey: (key: string) => void;
  onExact: () => void;
  onOther: () => void;
};

/** Cash received, typed on a keypad (or the keyboard) with one decimal point. */
export function CashKeypad({ amount, money, disabled, onKey, onExact, onOther }: Props) {
  const { t } = useLocale();
  const value = typedAmount(amount);
  return (
    <section className="grid gap-3">
      <div className="rounded-lg border border-border bg-muted/40 px-4 py-3">
        <p className={captionClass}>{t('till.cashReceived')}</p>
        <p
          className={cx(
            'mt-1 truncate text-3xl font-semibold tabular-nums',
            value === 0 && 'text-muted-foreground',
          )}
          aria-live="polite"
        >
          {amount ? money(value) : money(0)}
        </p>
      </div>
      <div className="grid grid-cols-3 gap-2">
        {KEYS.map((key) => (
          <button
            key={key}
            type="button"
            disabled={disabled}
            aria-label={key === 'del' ? t('till.keyDelete') : undefined}
            onClick={() => onKey(key)}
            className="flex h-12 cursor-pointer items-center justify-center rounded-lg border border-border bg-card text-xl font-medium tabular-nums hover:bg-muted focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring disabled:opacity-50"
          >
            {key === 'del' ? <Delete className="size-5" aria-hidden /> : key}
          </button>
        ))}
      </div>
      <div className="grid grid-cols-2 gap-2">
        <button
          type="button"
          className={buttonClass('outline')}
          disabled={disabled}
          onClick={onExact}
        >
          {t('till.cashExact')}
        </button>
        <button
          type="button"
          className={buttonClass('outline')}
          disabled={disabled}
          onClick={onOther}
        >
          {t('till.otherPayment')}
        </button>
      </div>
    </section>
  );
}
