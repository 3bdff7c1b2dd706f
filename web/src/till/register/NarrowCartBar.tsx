import { ShoppingBag } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, cx } from '../../frame/ui/styles';

type Props = {
  units: number;
  total: string;
  chargeLabel: string;
  canCharge: boolean;
  onReview: () => void;
  onCharge: () => void;
};

/** Below 1024 px the cart waits behind this bar, above the navigation bar of small screens. */
export function NarrowCartBar({ units, total, chargeLabel, canCharge, onReview, onCharge }: Props) {
  const { t } = useLocale();
  return (
    <div className="fixed inset-x-0 bottom-[calc(3.75rem+env(safe-area-inset-bottom))] z-20 border-t border-border bg-card/95 p-3 shadow-[0_-4px_16px_rgb(0_0_0/0.06)] backdrop-blur md:bottom-0 md:pl-[calc(72px+0.75rem)] lg:hidden">
      <div className="mx-auto flex max-w-3xl items-center gap-2">
        <button
          type="button"
          className={cx(buttonClass('outline'), 'h-12 min-w-0 flex-1 justify-between gap-3 px-3')}
          onClick={onReview}
        >
          <ShoppingBag aria-hidden />
          <span className="grid min-w-0 flex-1 text-left leading-tight">
            <span className="truncate text-xs text-muted-foreground tabular-nums">
              {t('till.itemsCount', { count: units })}
            </span>
            <span className="truncate font-semibold">{t('till.reviewSale')}</span>
          </span>
          <span className="font-semibold tabular-nums">{total}</span>
        </button>
        <button
          type="button"
          className={cx(buttonClass('primary'), 'h-12')}
          disabled={!canCharge}
          onClick={onCharge}
        >
          {chargeLabel}
        </button>
      </div>
    </div>
  );
}
