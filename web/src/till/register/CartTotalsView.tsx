import { useLocale } from '../../frame/i18n/useLocale';
import { MINUS } from '../../frame/format/money';
import { formatNumber } from '../../frame/format/number';
import type { CartTotals } from './types';

type Props = { totals: CartTotals; money: (amount: number) => string };

export function CartTotalsView({ totals, money }: Props) {
  const { t } = useLocale();
  return (
    <dl className="grid grid-cols-[1fr_auto] gap-x-4 gap-y-1 text-sm tabular-nums">
      <dt className="text-muted-foreground">{t('doc.subtotal')}</dt>
      <dd className="text-right">{money(totals.gross)}</dd>
      {totals.discount > 0 && (
        <>
          <dt className="text-muted-foreground">{t('doc.discount')}</dt>
          <dd className="text-right text-success">
            {MINUS}
            {money(totals.discount)}
          </dd>
        </>
      )}
      {totals.rate > 0 && (
        <>
          <dt className="text-muted-foreground">
            {`${t('till.vat')} ${formatNumber(totals.rate)}% ${t(totals.incl ? 'till.included' : 'till.added')}`}
          </dt>
          <dd className="text-right">{money(totals.tax)}</dd>
        </>
      )}
      <dt className="pt-1 text-base font-semibold">{t('common.total')}</dt>
      <dd className="pt-1 text-right text-base font-semibold">{money(totals.total)}</dd>
    </dl>
  );
}
