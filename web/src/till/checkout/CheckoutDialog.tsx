import { useEffect } from 'react';
import { ArrowLeft } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { MoneyText } from '../../frame/format/MoneyText';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, captionClass, cx } from '../../frame/ui/styles';
import { CashKeypad } from './CashKeypad';
import { ApprovalPinField, CustomerFields, NoteField } from './CheckoutFields';
import { LaybyDeposit } from './LaybyDeposit';
import { MethodPicker } from './MethodPicker';
import { OrderSummary } from './OrderSummary';
import type { CheckoutSubmission } from './saleRequest';
import { SplitRows } from './SplitRows';
import type { CheckoutHandover } from './types';
import { useCheckoutForm } from './useCheckoutForm';

type Props = {
  handover: CheckoutHandover;
  /** The store's methods, cash first. */
  methods: readonly string[];
  money: (amount: number) => string;
  submitting: boolean;
  onSubmit: (submission: CheckoutSubmission) => void;
  onClose: () => void;
};

const TYPING = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** How the customer pays: cash, another method, a split, a layby deposit, or an invoice. */
export function CheckoutDialog({ handover, methods, money, submitting, onSubmit, onClose }: Props) {
  const { t } = useLocale();
  const { payment, fields, figures, enabled, actions, submission } = useCheckoutForm(
    handover,
    methods,
  );
  const { kind, approval, total, rows } = handover;
  const units = handover.cart.reduce((sum, line) => sum + line.qty, 0);
  const layby = kind === 'layby';
  const ready = enabled && !submitting;
  const submit = () => {
    if (ready) onSubmit(submission());
  };

  // On the keypad screen the keyboard types too: digits, a point, Backspace and Enter.
  const keypad = payment.cashMode && !approval;
  useEffect(() => {
    if (!keypad || submitting) return undefined;
    const onKey = (event: KeyboardEvent) => {
      const target = event.target as HTMLElement | null;
      if (target && (TYPING.has(target.tagName) || target.isContentEditable)) return;
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const key = event.key === ',' ? '.' : event.key === 'Backspace' ? 'del' : event.key;
      if (/^[0-9.]$/.test(key) || key === 'del') {
        event.preventDefault();
        actions.press(key);
      } else if (key === 'Enter' && ready) {
        event.preventDefault();
        onSubmit(submission());
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  const label = submitting
    ? t('common.saving')
    : approval
      ? t('till.sendForApproval')
      : layby
        ? t('till.openLayby')
        : t('till.completeSale');

  let footer: { caption: string; amount: number; change?: boolean } | null = null;
  if (figures.remaining > 0)
    footer = { caption: t('till.remainingDue'), amount: figures.remaining };
  else if (figures.change > 0) {
    footer = { caption: t('till.changeDue'), amount: figures.change, change: true };
  }
  const hint = approval
    ? t('till.noPaymentApproval')
    : payment.cashMode
      ? t('till.enterAmount')
      : t('till.selectMethod');

  const close = (open: boolean) => {
    if (!open && !submitting) onClose();
  };

  return (
    <Dialog.Root open onOpenChange={close}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-foreground/40" />
        <Dialog.Content
          aria-describedby={undefined}
          // The dialog itself takes focus, so Enter and the digit keys go to the keypad
          // rather than pressing "Back to sale".
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            (event.currentTarget as HTMLElement).focus();
          }}
          className={cx(
            'fixed top-1/2 left-1/2 z-50 flex outline-none max-h-[calc(100dvh-1rem)] w-[calc(100vw-1rem)] -translate-x-1/2 -translate-y-1/2 flex-col overflow-hidden rounded-lg border border-border bg-card shadow-xl',
            approval ? 'max-w-lg' : 'max-w-lg lg:max-w-4xl',
          )}
        >
          <header className="flex flex-wrap items-start gap-x-3 gap-y-1 border-b border-border px-5 py-4">
            <button
              type="button"
              className={
                buttonClass('ghost', 'sm') + ' -ml-2 basis-full justify-start sm:basis-auto'
              }
              disabled={submitting}
              onClick={onClose}
            >
              <ArrowLeft aria-hidden />
              {t('till.tenderBack')}
            </button>
            <div className="min-w-0 flex-1">
              <Dialog.Title className="text-lg leading-tight font-semibold">
                {layby ? t('till.titleStartLayby') : t('till.titleTakePayment')}
              </Dialog.Title>
              <p className="text-sm text-muted-foreground">
                {t('till.itemsCount', { count: units })}
              </p>
            </div>
            <div className="text-right">
              <p className={captionClass}>
                {approval ? t('till.invoiceTotal') : t('till.totalDueLabel')}
              </p>
              <MoneyText value={money(total)} className="text-2xl font-bold tabular-nums" />
            </div>
          </header>

          <div
            className={cx('grid min-h-0 flex-1', !approval && 'lg:grid-cols-[minmax(0,1fr)_18rem]')}
          >
            <div className="grid min-h-0 content-start gap-5 overflow-y-auto p-5">
              {approval && (
                <>
                  <p className="rounded-lg border border-border bg-muted/40 p-3 text-sm text-muted-foreground">
                    {t('till.approvalNote')}
                  </p>
                  <CustomerFields
                    fields={fields}
                    required={false}
                    disabled={submitting}
                    onChange={actions.setField}
                  />
                  <NoteField
                    value={fields.note}
                    approval
                    disabled={submitting}
                    onChange={actions.setField}
                  />
                </>
              )}
              {keypad && (
                <CashKeypad
                  amount={payment.amount}
                  money={money}
                  disabled={submitting}
                  onKey={actions.press}
                  onExact={actions.exactCash}
                  onOther={actions.otherPayment}
                />
              )}
              {!approval && !keypad && (
                <>
                  <MethodPicker
                    methods={methods}
                    chosen={payment.method}
                    split={layby ? null : payment.split}
                    disabled={submitting}
                    onChoose={actions.choose}
                    onToggleSplit={actions.toggleSplit}
                  />
                  {payment.split && (
                    <SplitRows
                      methods={methods}
                      first={{ method: payment.method, amount: payment.amount }}
                      rows={payment.rows}
                      disabled={submitting}
                      onFirst={(change) => {
                        if (change.method !== undefined) actions.setMethod(change.method);
                        if (change.amount !== undefined) actions.setAmount(change.amount);
                      }}
                      onRow={actions.setRow}
                      onAdd={actions.addRow}
                      onRemove={actions.removeRow}
                    />
                  )}
                  {layby && (
                    <LaybyDeposit
                      total={total}
                      amount={payment.amount}
                      money={money}
                      disabled={submitting}
                      onAmount={actions.setAmount}
                    />
                  )}
                  {layby && (
                    <CustomerFields
                      fields={fields}
                      required
                      disabled={submitting}
                      onChange={actions.setField}
                    />
                  )}
                  <NoteField
                    value={fields.note}
                    approval={false}
                    disabled={submitting}
                    onChange={actions.setField}
                  />
                </>
              )}
              {handover.needsPin && (
                <ApprovalPinField
                  value={fields.pin}
                  disabled={submitting}
                  onChange={actions.setField}
                />
              )}
            </div>
            {!approval && <OrderSummary rows={rows} units={units} money={money} />}
          </div>

          <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-border px-5 py-4">
            {footer ? (
              <div>
                <p className={captionClass}>{footer.caption}</p>
                <MoneyText
                  value={money(footer.amount)}
                  className={cx(
                    'text-xl font-bold tabular-nums',
                    footer.change ? 'text-primary' : 'text-destructive',
                  )}
                />
              </div>
            ) : (
              <p className="text-sm text-muted-foreground">{hint}</p>
            )}
            <button
              type="button"
              className={
                buttonClass('primary') + ' h-12 w-full px-6 text-base sm:w-auto sm:min-w-40'
              }
              disabled={!ready}
              aria-busy={submitting}
              onClick={submit}
            >
              {label}
            </button>
          </footer>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
