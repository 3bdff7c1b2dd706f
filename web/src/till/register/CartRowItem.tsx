import { Minus, Plus } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { MINUS } from '../../frame/format/money';
import { formatNumber } from '../../frame/format/number';
import { buttonClass } from '../../frame/ui/styles';
import type { CartRow } from './types';

type Props = {
  row: CartRow;
  money: (amount: number) => string;
  onStep: (id: string, by: 1 | -1) => void;
  onEdit: (id: string) => void;
};

export function CartRowItem({ row, money, onStep, onEdit }: Props) {
  const { t } = useLocale();
  const discounted = row.disc > 0;
  return (
    <li className="flex items-start gap-3 py-3">
      <button
        type="button"
        className="min-w-0 flex-1 cursor-pointer rounded-md text-left focus-visible:outline-2 focus-visible:outline-ring"
        onClick={() => onEdit(row.id)}
      >
        <span className="block truncate text-sm font-medium text-foreground">{row.name}</span>
        <span className="block text-xs text-muted-foreground tabular-nums">
          {money(row.unit)} {t('till.eachWord')}
          {discounted && (
            <span className="text-success">
              {' '}
              {MINUS}
              {money(row.disc)}
            </span>
          )}
        </span>
        {row.note && <span className="block truncate text-xs text-primary-deep">{row.note}</span>}
      </button>
      <div className="flex flex-col items-end gap-1.5">
        <span className="text-right text-sm font-semibold tabular-nums">
          {discounted && (
            <s className="mr-1.5 text-xs font-normal text-muted-foreground">{money(row.gross)}</s>
          )}
          {money(row.net)}
        </span>
        <div className="flex items-center gap-1">
          <button
            type="button"
            className={buttonClass('outline', 'icon')}
            aria-label={t('till.decrease')}
            disabled={row.qty <= 1}
            onClick={() => onStep(row.id, -1)}
          >
            <Minus aria-hidden />
          </button>
          <span className="min-w-8 text-center text-sm font-semibold tabular-nums">
            {formatNumber(row.qty)}
          </span>
          <button
            type="button"
            className={buttonClass('outline', 'icon')}
            aria-label={t('till.increase')}
            onClick={() => onStep(row.id, 1)}
          >
            <Plus aria-hidden />
          </button>
        </div>
      </div>
    </li>
  );
}
