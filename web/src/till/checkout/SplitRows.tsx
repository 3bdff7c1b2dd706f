import { Plus, X } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { paymentMethodLabel } from '../../frame/setup/paymentMethods';
import { Select } from '../../frame/ui/Select';
import { buttonClass, captionClass, inputClass } from '../../frame/ui/styles';
import { digitsAndPoints, type SplitRow } from './tenders';

type Props = {
  methods: readonly string[];
  first: SplitRow;
  rows: readonly SplitRow[];
  disabled: boolean;
  onFirst: (change: Partial<SplitRow>) => void;
  onRow: (index: number, change: Partial<SplitRow>) => void;
  onAdd: () => void;
  onRemove: (index: number) => void;
};

/** Several methods that together pay the sale. */
export function SplitRows({
  methods,
  first,
  rows,
  disabled,
  onFirst,
  onRow,
  onAdd,
  onRemove,
}: Props) {
  const { t } = useLocale();
  const options = methods.map((code) => ({ value: code, label: paymentMethodLabel(code) }));
  const row = (
    no: number,
    value: SplitRow,
    change: (c: Partial<SplitRow>) => void,
    remove?: () => void,
  ) => (
    <div
      key={no}
      className="grid grid-cols-[minmax(0,1fr)_minmax(0,9rem)_2.25rem] items-center gap-2"
    >
      <Select
        value={value.method}
        options={options}
        disabled={disabled}
        aria-label={`${t('doc.method')} ${no}`}
        onChange={(method) => change({ method })}
      />
      <input
        className={inputClass + ' text-right tabular-nums'}
        inputMode="decimal"
        autoComplete="off"
        placeholder="0"
        disabled={disabled}
        aria-label={t('till.ariaPaymentAmount', { no })}
        value={value.amount}
        // Row 1 keeps only digits and points; later rows count whatever number is typed.
        onChange={(event) =>
          change({ amount: no === 1 ? digitsAndPoints(event.target.value) : event.target.value })
        }
      />
      {remove ? (
        <button
          type="button"
          className={buttonClass('ghost', 'icon')}
          disabled={disabled}
          aria-label={t('till.ariaRemovePayment')}
          onClick={remove}
        >
          <X aria-hidden />
        </button>
      ) : (
        <span />
      )}
    </div>
  );
  return (
    <section className="grid gap-2">
      <h3 className={captionClass}>{t('till.splitTender')}</h3>
      {row(1, first, onFirst)}
      {rows.map((value, index) =>
        row(
          index + 2,
          value,
          (change) => onRow(index, change),
          () => onRemove(index),
        ),
      )}
      <button
        type="button"
        className={buttonClass('ghost', 'sm') + ' justify-self-start'}
        disabled={disabled}
        onClick={onAdd}
      >
        <Plus aria-hidden />
        {t('till.addAnotherPayment')}
      </button>
    </section>
  );
}
