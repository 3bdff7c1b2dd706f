import { useState } from 'react';
import { X } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { MINUS } from '../../frame/format/money';
import { formatNumber } from '../../frame/format/number';
import { buttonClass, inputClass, cx } from '../../frame/ui/styles';
import { cartAboveCap, DISCOUNT_CAP_PCT, lineAboveCap, roundCents } from '../items/pricing';
import { typedDiscount } from './lineRules';
import { Modal } from '../../frame/ui/Modal';
import type { CartRow, Discounts } from './types';

type Props = {
  open: boolean;
  rows: CartRow[];
  discounts: Discounts;
  capped: boolean;
  money: (amount: number) => string;
  onApply: (discounts: Discounts) => void;
  onClose: () => void;
};

export function DiscountsDialog(props: Props) {
  const { t } = useLocale();
  return (
    <Modal
      open={props.open}
      onOpenChange={(open) => !open && props.onClose()}
      title={t('till.discountsTitle')}
      className="max-w-lg"
    >
      {props.open && <DiscountsForm {...props} />}
    </Modal>
  );
}

function DiscountsForm({ rows, discounts, capped, money, onApply, onClose }: Props) {
  const { t } = useLocale();
  const [texts, setTexts] = useState<Record<string, string>>(() =>
    Object.fromEntries(
      rows.map((row) => [row.id, discounts[row.id] > 0 ? discounts[row.id].toFixed(2) : '']),
    ),
  );
  const [pctText, setPctText] = useState('');
  const amounts = rows.map((row) => ({
    row,
    amount: typedDiscount(texts[row.id] ?? '', row.gross),
  }));
  const total = roundCents(amounts.reduce((sum, entry) => sum + entry.amount, 0));
  const gross = roundCents(rows.reduce((sum, row) => sum + row.gross, 0));
  const pastCap =
    capped &&
    total > 0 &&
    (cartAboveCap(gross, total) ||
      amounts.some(({ row, amount }) => lineAboveCap(row.gross, amount)));

  const applyPct = () => {
    const pct = Number(pctText);
    if (!Number.isFinite(pct) || pct <= 0 || pct > 100) return;
    setTexts(
      Object.fromEntries(
        rows.map((row) => {
          const line = roundCents(row.unit * row.qty);
          return [row.id, Math.min(roundCents((line * pct) / 100), line).toFixed(2)];
        }),
      ),
    );
  };
  const apply = () => {
    const next: Discounts = {};
    for (const { row, amount } of amounts) if (amount > 0) next[row.id] = amount;
    onApply(next);
    onClose();
  };

  return (
    <div className="grid gap-4">
      <ul className="grid max-h-[45dvh] gap-3 overflow-y-auto">
        {amounts.map(({ row, amount }) => {
          const text = texts[row.id] ?? '';
          const over = capped && lineAboveCap(row.gross, amount);
          return (
            <li key={row.id} className="grid grid-cols-[1fr_9rem] items-center gap-3">
              <div className="min-w-0">
                <p className="truncate text-sm font-medium">{row.name}</p>
                <p className="text-xs text-muted-foreground tabular-nums">
                  {formatNumber(row.qty)} × {money(row.unit)} = {money(row.gross)}
                  {over && (
                    <span className="ml-2 font-semibold text-destructive">{t('till.overCap')}</span>
                  )}
                </p>
              </div>
              <div className="relative">
                <input
                  className={cx(inputClass, 'pr-8 text-right tabular-nums')}
                  inputMode="decimal"
                  aria-label={t('till.ariaDiscountFor', { name: row.name })}
                  value={text}
                  onChange={(event) =>
                    setTexts((all) => ({
                      ...all,
                      [row.id]: event.target.value.replace(/[^0-9.]/g, ''),
                    }))
                  }
                />
                {text && (
                  <button
                    type="button"
                    className="absolute top-1/2 right-2 flex size-6 -translate-y-1/2 cursor-pointer items-center justify-center rounded text-muted-foreground hover:bg-muted"
                    aria-label={t('till.ariaClearDiscountFor', { name: row.name })}
                    onClick={() => setTexts((all) => ({ ...all, [row.id]: '' }))}
                  >
                    <X className="size-3.5" aria-hidden />
                  </button>
                )}
              </div>
            </li>
          );
        })}
      </ul>
      <div className="flex items-end gap-2">
        <label className="grid flex-1 gap-1.5">
          <span className="text-xs font-medium tracking-wide text-muted-foreground uppercase">
            {t('till.applyPctToAll')}
          </span>
          <input
            className={inputClass}
            inputMode="decimal"
            value={pctText}
            placeholder="%"
            onChange={(event) => setPctText(event.target.value.replace(/[^0-9.]/g, ''))}
          />
        </label>
        <button
          type="button"
          className={buttonClass('outline')}
          disabled={!pctText}
          onClick={applyPct}
        >
          {t('common.apply')}
        </button>
      </div>
      <p className="text-xs text-muted-foreground">
        {capped ? t('till.cashierCapNote', { pct: DISCOUNT_CAP_PCT }) : t('till.lineLimitNote')}
      </p>
      <div className="flex items-center justify-between text-base font-semibold tabular-nums">
        <span>{t('till.totalDiscount')}</span>
        <span>
          {MINUS}
          {money(total)}
        </span>
      </div>
      {pastCap && (
        <p role="alert" className="rounded-md bg-warning/20 p-3 text-sm text-warning-foreground">
          {t('till.capAlert', { pct: DISCOUNT_CAP_PCT })}
        </p>
      )}
      <button
        type="button"
        className={buttonClass('primary')}
        disabled={total === 0}
        onClick={apply}
      >
        {total > 0 ? t('till.applyAmountOff', { amount: money(total) }) : t('common.apply')}
      </button>
    </div>
  );
}
