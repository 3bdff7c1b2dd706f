import { useLocale } from '../../frame/i18n/useLocale';
import { captionClass, cx, inputClass } from '../../frame/ui/styles';
import { depositChips, digitsAndPoints, typedAmount } from './tenders';

type Props = {
  total: number;
  amount: string;
  money: (amount: number) => string;
  disabled: boolean;
  onAmount: (amount: string) => void;
};

/** What the customer pays now towards a layby. */
export function LaybyDeposit({ total, amount, money, disabled, onAmount }: Props) {
  const { t } = useLocale();
  const { full, half } = depositChips(total);
  const typed = amount.trim() === '' ? null : typedAmount(amount);
  const chips = [
    { label: t('till.tenderFullAmount'), value: full },
    ...(half === null ? [] : [{ label: t('till.tenderHalfAmount'), value: half }]),
  ];
  return (
    <section className="grid gap-3">
      <h3 className={captionClass}>{t('till.depositLabel')}</h3>
      <div className="flex flex-wrap gap-2">
        {chips.map((chip) => (
          <button
            key={chip.label}
            type="button"
            aria-pressed={typed === chip.value}
            disabled={disabled}
            onClick={() => onAmount(String(chip.value))}
            className={cx(
              'cursor-pointer rounded-full border px-3 py-1.5 text-sm font-medium tabular-nums transition-colors disabled:opacity-50',
              typed === chip.value
                ? 'border-primary bg-primary/10 text-foreground'
                : 'border-border bg-card hover:bg-muted',
            )}
          >
            {chip.label} · {money(chip.value)}
          </button>
        ))}
      </div>
      <label className="grid gap-1.5">
        <span className={captionClass}>{t('till.labelDepositPaidNow')}</span>
        <input
          className={inputClass + ' tabular-nums'}
          inputMode="decimal"
          autoComplete="off"
          placeholder="0"
          disabled={disabled}
          value={amount}
          onChange={(event) => onAmount(digitsAndPoints(event.target.value))}
        />
      </label>
    </section>
  );
}
