import { X } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass } from '../../frame/ui/styles';
import type { HeldSale } from './types';

type Props = {
  held: HeldSale[];
  onResume: (id: string) => Promise<void>;
  onDiscard: (id: string) => void;
};

function heldAt(at: number): string {
  return new Date(at).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' });
}

export function HeldSalesList({ held, onResume, onDiscard }: Props) {
  const { t } = useLocale();
  if (held.length === 0) return null;
  return (
    <div className="grid gap-2">
      <p className="text-xs font-medium tracking-wide text-muted-foreground uppercase">
        {t('till.heldCarts', { count: held.length })}
      </p>
      <ul className="flex flex-wrap gap-2">
        {held.map((sale) => (
          <li
            key={sale.id}
            className="flex items-center gap-1 rounded-full border border-border bg-muted/60 py-0.5 pr-1 pl-3 text-xs"
          >
            <span className="tabular-nums">
              {heldAt(sale.at)} · {t('till.heldItems', { count: sale.cart.length })}
            </span>
            <button
              type="button"
              className={buttonClass('ghost', 'sm')}
              onClick={() => void onResume(sale.id)}
            >
              {t('till.resume')}
            </button>
            <button
              type="button"
              className="flex size-7 cursor-pointer items-center justify-center rounded-full text-muted-foreground hover:bg-card hover:text-foreground"
              aria-label={t('till.discardHeld')}
              onClick={() => onDiscard(sale.id)}
            >
              <X className="size-3.5" aria-hidden />
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
