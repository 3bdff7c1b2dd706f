import { NotebookPen, PauseCircle, Percent, Trash2 } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, cardClass, cx } from '../../frame/ui/styles';
import type { SaleKind } from '../checkout/types';
import { CartRowItem } from './CartRowItem';
import { CartTotalsView } from './CartTotalsView';
import { customerInitials } from './customerInitials';
import { HeldSalesList } from './HeldSalesList';
import type { CartState } from './useCart';
import type { CartRow, CartTotals } from './types';

type Props = {
  state: CartState;
  rows: CartRow[];
  totals: CartTotals;
  units: number;
  storeName: string;
  approval: boolean;
  money: (amount: number) => string;
  onEditLine: (id: string) => void;
  onDiscounts: () => void;
  onCustomer: () => void;
  onOrderNote: () => void;
  /** Absent while this till has no checkout to hand the cart to. */
  onCharge?: (kind: SaleKind) => void;
  /** Inside the narrow-screen sheet the sheet's close button sits at the header's end. */
  inSheet?: boolean;
  className?: string;
};

export function CartPanel({
  state,
  rows,
  totals,
  units,
  storeName,
  approval,
  money,
  onEditLine,
  onDiscounts,
  onCustomer,
  onOrderNote,
  onCharge,
  inSheet = false,
  className,
}: Props) {
  const { t } = useLocale();
  const empty = state.cart.length === 0;
  const { customer } = state;
  const chargeLabel = approval
    ? t('till.sendForApproval')
    : empty
      ? t('till.chargeShort')
      : t('till.charge', { amount: money(totals.total) });

  return (
    <section
      aria-label={t(approval ? 'till.currentInvoice' : 'till.currentSale')}
      className={cx(cardClass, 'flex min-h-0 flex-col', className)}
    >
      <header
        className={cx(
          'flex items-start justify-between gap-3 border-b border-border p-4',
          inSheet && 'pr-14',
        )}
      >
        <div className="min-w-0">
          <h2 className="text-lg font-semibold text-foreground">
            {t(approval ? 'till.currentInvoice' : 'till.currentSale')}
          </h2>
          <p className="truncate text-sm text-muted-foreground">
            {storeName} · {t('till.itemsCount', { count: units })}
          </p>
        </div>
        {!empty && (
          <button type="button" className={buttonClass('ghost', 'sm')} onClick={state.clear}>
            <Trash2 aria-hidden />
            {t('till.clear')}
          </button>
        )}
      </header>

      <div className="grid gap-3 border-b border-border p-4">
        <button
          type="button"
          onClick={onCustomer}
          className="flex w-full cursor-pointer items-center gap-3 rounded-lg border border-dashed border-border p-2 text-left hover:bg-muted"
        >
          <span className="flex size-9 shrink-0 items-center justify-center rounded-full bg-primary/12 text-sm font-semibold text-primary-deep">
            {customerInitials(customer.name)}
          </span>
          {customer.name ? (
            <span className="min-w-0 flex-1">
              <span className="block truncate text-sm font-medium">{customer.name}</span>
              {customer.phone && (
                <span className="block truncate text-xs text-muted-foreground">
                  {customer.phone}
                </span>
              )}
            </span>
          ) : (
            <span className="flex-1 text-sm text-muted-foreground">{t('till.addCustomer')}</span>
          )}
          {customer.name && (
            <span className="text-xs font-medium text-primary-deep">{t('till.changeWord')}</span>
          )}
        </button>
        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            className={buttonClass('outline', 'sm')}
            disabled={empty}
            onClick={state.hold}
          >
            <PauseCircle aria-hidden />
            {t('till.holdCart')}
          </button>
          <button
            type="button"
            className={buttonClass('outline', 'sm')}
            disabled={empty}
            onClick={onDiscounts}
          >
            <Percent aria-hidden />
            {t('till.addDiscount')}
          </button>
          <button type="button" className={buttonClass('outline', 'sm')} onClick={onOrderNote}>
            <NotebookPen aria-hidden />
            {t('till.orderNote')}
          </button>
        </div>
        {state.orderNote && (
          <button
            type="button"
            onClick={onOrderNote}
            className="w-full cursor-pointer rounded-md bg-warning/20 px-3 py-2 text-left text-sm text-warning-foreground"
          >
            {state.orderNote}
          </button>
        )}
        <HeldSalesList held={state.held} onResume={state.resume} onDiscard={state.discard} />
      </div>

      <div className="min-h-0 flex-1 overflow-y-auto px-4">
        {empty ? (
          <p className="py-10 text-center text-sm text-muted-foreground">{t('till.tapItems')}</p>
        ) : (
          <ul className="divide-y divide-border">
            {rows.map((row) => (
              <CartRowItem
                key={row.id}
                row={row}
                money={money}
                onStep={state.step}
                onEdit={onEditLine}
              />
            ))}
          </ul>
        )}
      </div>

      <footer className="grid gap-3 border-t border-border p-4">
        <CartTotalsView totals={totals} money={money} />
        <button
          type="button"
          className={cx(buttonClass('primary'), 'h-12 text-base')}
          disabled={empty || !onCharge}
          onClick={() => onCharge?.('sale')}
        >
          {chargeLabel}
        </button>
        <button
          type="button"
          className={buttonClass('outline')}
          disabled={empty || !onCharge}
          onClick={() => onCharge?.('layby')}
        >
          {t(approval ? 'till.laybyInvoice' : 'till.startLayby')}
        </button>
      </footer>
    </section>
  );
}
