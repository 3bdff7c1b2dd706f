import { memo } from 'react';
import { useLocale } from '../../frame/i18n/useLocale';
import { formatNumber } from '../../frame/format/number';
import { cx } from '../../frame/ui/styles';
import type { Item } from '../items/types';
import { stockBadge, tileColour } from './tiles';

type Props = {
  item: Item;
  price: number;
  qty: number | undefined;
  money: (amount: number) => string;
  onAdd: (item: Item) => void;
};

export const ItemTile = memo(function ItemTile({ item, price, qty, money, onAdd }: Props) {
  const { t } = useLocale();
  const badge = stockBadge(item, qty);
  const out = badge === 'out';
  const label = [item.name, money(price)];
  if (qty !== undefined) {
    label.push(out ? t('till.outOfStock') : t('till.inStock', { count: formatNumber(qty) }));
  }
  return (
    <button
      type="button"
      disabled={out}
      aria-label={label.join(', ')}
      onClick={() => onAdd(item)}
      className={cx(
        'relative flex min-h-24 cursor-pointer flex-col justify-between gap-2 rounded-lg p-3 text-left text-white shadow-sm transition focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring',
        tileColour(item.name),
        out
          ? 'cursor-not-allowed opacity-45 grayscale'
          : 'hover:brightness-110 active:scale-[0.98]',
      )}
    >
      <span className="line-clamp-2 text-sm leading-snug font-semibold">{item.name}</span>
      <span className="flex items-end justify-between gap-2">
        <span className="tabular-nums">
          <span className="block text-base font-bold">{money(price)}</span>
          {item.price > price && <s className="block text-xs text-white/70">{money(item.price)}</s>}
        </span>
        {badge !== 'unknown' && (
          <span
            className={cx(
              'rounded-full px-2 py-0.5 text-xs font-semibold whitespace-nowrap',
              badge === 'out' && 'bg-black/40 text-white',
              badge === 'low' && 'bg-warning text-foreground',
              badge === 'in' && 'bg-white/20 text-white',
            )}
          >
            {badge === 'out' && t('till.outOfStock')}
            {badge === 'low' && `${t('till.low')} · ${formatNumber(qty ?? 0)}`}
            {badge === 'in' && formatNumber(qty ?? 0)}
          </span>
        )}
      </span>
    </button>
  );
});
