import { Check } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';
import { cx } from '../ui/styles';
import {
  isCash,
  PAYMENT_METHODS,
  paymentMethodIcon,
  paymentMethodLabel,
  sortPaymentMethods,
} from './paymentMethods';

type Props = {
  value: readonly string[];
  onChange: (codes: string[]) => void;
  /** Legacy methods to offer as well: only those a store already has. */
  legacy?: readonly string[];
  disabled?: boolean;
};

/** One button per method a store may take; cash is always on. */
export function PaymentMethodPicker({ value, onChange, legacy = [], disabled }: Props) {
  const { t } = useLocale();
  const offered = PAYMENT_METHODS.filter((m) => !m.legacy || legacy.includes(m.code));
  const toggle = (code: string) => {
    if (disabled || isCash(code)) return;
    const next = value.includes(code) ? value.filter((c) => c !== code) : [...value, code];
    onChange(sortPaymentMethods(['cash', ...next]));
  };
  return (
    <div className="grid gap-3">
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-3">
        {offered.map(({ code, legacy: isLegacy }) => {
          const selected = isCash(code) || value.includes(code);
          const Icon = paymentMethodIcon(code);
          return (
            <button
              key={code}
              type="button"
              aria-pressed={selected}
              disabled={disabled || isCash(code)}
              onClick={() => toggle(code)}
              className={cx(
                'flex min-h-11 cursor-pointer items-center gap-2 rounded-lg border px-3 py-2 text-left text-sm transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring',
                selected
                  ? 'border-primary bg-primary/10 text-foreground'
                  : 'border-border bg-card text-foreground hover:bg-muted',
                isCash(code) && 'cursor-default',
                disabled && 'cursor-not-allowed opacity-60',
              )}
            >
              <Icon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
              <span className="min-w-0 flex-1 leading-tight font-medium break-words">
                {paymentMethodLabel(code)}
              </span>
              {isLegacy && (
                <span className="rounded bg-muted px-1.5 py-0.5 text-[10px] font-semibold text-muted-foreground uppercase">
                  {t('biz.legacy')}
                </span>
              )}
              <span
                className={cx(
                  'flex size-5 shrink-0 items-center justify-center rounded-full border',
                  selected ? 'border-primary bg-primary text-primary-foreground' : 'border-border',
                )}
                aria-hidden
              >
                {selected && <Check className="size-3.5" />}
              </span>
            </button>
          );
        })}
      </div>
      <p className="text-xs text-muted-foreground">{t('biz.cashAlways')}</p>
    </div>
  );
}
