import { useLocale } from '../../frame/i18n/useLocale';
import { isCash, paymentMethodIcon, paymentMethodLabel } from '../../frame/setup/paymentMethods';
import { captionClass, cx } from '../../frame/ui/styles';

type Props = {
  methods: readonly string[];
  chosen: string;
  /** Offered for sales only; null hides the toggle. */
  split: boolean | null;
  disabled: boolean;
  onChoose: (code: string) => void;
  onToggleSplit: () => void;
};

/** One button per method the store takes, and the split toggle. */
export function MethodPicker({ methods, chosen, split, disabled, onChoose, onToggleSplit }: Props) {
  const { t } = useLocale();
  return (
    <section className="grid gap-3">
      <div className="flex items-center justify-between gap-3">
        <h3 className={captionClass}>{t('till.otherPayment')}</h3>
        {split !== null && (
          <button
            type="button"
            role="switch"
            aria-checked={split}
            disabled={disabled}
            onClick={onToggleSplit}
            className="inline-flex cursor-pointer items-center gap-2 text-sm font-medium disabled:opacity-50"
          >
            <span
              className={cx(
                'relative h-5 w-9 rounded-full transition-colors',
                split ? 'bg-primary' : 'bg-muted-foreground/30',
              )}
            >
              <span
                className={cx(
                  'absolute top-0.5 size-4 rounded-full bg-card shadow transition-all',
                  split ? 'left-[18px]' : 'left-0.5',
                )}
              />
            </span>
            {t('till.splitTender')}
          </button>
        )}
      </div>
      {!split && (
        <div className="grid grid-cols-2 gap-2 sm:grid-cols-3">
          {methods.map((code) => {
            const Icon = paymentMethodIcon(code);
            const selected = chosen === code;
            return (
              <button
                key={code}
                type="button"
                aria-pressed={selected}
                disabled={disabled}
                onClick={() => onChoose(code)}
                className={cx(
                  'flex min-h-12 cursor-pointer items-center gap-2 rounded-lg border px-3 py-2 text-left text-sm transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring disabled:opacity-50',
                  selected
                    ? 'border-primary bg-primary/10'
                    : 'border-border bg-card hover:bg-muted',
                )}
              >
                <Icon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
                <span className="grid min-w-0 leading-tight">
                  <span className="font-medium break-words">{paymentMethodLabel(code)}</span>
                  {isCash(code) && (
                    <span className="text-xs text-muted-foreground">{t('till.cashCustom')}</span>
                  )}
                </span>
              </button>
            );
          })}
        </div>
      )}
    </section>
  );
}
