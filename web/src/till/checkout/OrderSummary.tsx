import { useLocale } from '../../frame/i18n/useLocale';
import { captionClass } from '../../frame/ui/styles';
import type { CartRow } from '../register/types';

type Props = { rows: readonly CartRow[]; units: number; money: (amount: number) => string };

/** The lines being paid for, beside the payment on wide screens. */
export function OrderSummary({ rows, units, money }: Props) {
  const { t } = useLocale();
  return (
    <aside className="hidden min-h-0 flex-col gap-3 border-l border-border bg-muted/30 p-5 lg:flex">
      <div className="flex items-baseline justify-between gap-2">
        <h3 className={captionClass}>{t('till.summaryTitle')}</h3>
        <span className="text-xs text-muted-foreground">
          {t('till.itemsCount', { count: units })}
        </span>
      </div>
      <ul className="grid min-h-0 content-start gap-2 overflow-y-auto text-sm">
        {rows.map((row, index) => (
          <li key={`${row.id}-${index}`} className="flex items-start gap-2">
            <span className="shrink-0 text-muted-foreground tabular-nums">{row.qty}×</span>
            <span className="min-w-0 flex-1 break-words">{row.name}</span>
            <span className="shrink-0 font-medium tabular-nums">{money(row.net)}</span>
          </li>
        ))}
      </ul>
    </aside>
  );
}
