import { useRef, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { useLocale } from '../../frame/i18n/useLocale';
import type { ReceiptData } from '../documents/receiptData';
import { changeDue, receiptFromCheckout } from '../documents/receiptSources';
import { roundCents } from '../items/pricing';
import { messageOf } from '../pos/backendMessage';
import { usePos } from '../pos/usePos';
import { ReceiptDialog } from '../receipt/ReceiptDialog';
import { CheckoutDialog } from './CheckoutDialog';
import { buildSaleRequest, checkoutOptions, type CheckoutSubmission } from './saleRequest';
import { invalidateSaleKeys } from './saleKeys';
import type { CheckoutHandover } from './types';

type Props = {
  /** What the register's charge button handed over; null while checkout is closed. */
  handover: CheckoutHandover | null;
  onClose: () => void;
  /** The sale is recorded or queued: the register starts afresh. */
  onRecorded: () => void;
};

/** Checkout from the charge button to the receipt. */
export function CheckoutFlow({ handover, onClose, onRecorded }: Props) {
  const { t } = useLocale();
  const queryClient = useQueryClient();
  const { store, business, staff, paymentMethods, money, checkout } = usePos();
  const [submitting, setSubmitting] = useState(false);
  // The state above redraws the dialog; this guard also stops a second click that lands
  // before that redraw.
  const inFlight = useRef(false);
  const [receipt, setReceipt] = useState<ReceiptData | null>(null);

  const submit = async (submission: CheckoutSubmission) => {
    if (!handover || !store || inFlight.current) return;
    const request = buildSaleRequest(store.id, handover, submission);
    inFlight.current = true;
    setSubmitting(true);
    try {
      const result = await checkout(request, checkoutOptions(handover));
      onRecorded();
      onClose();
      if (result.offline) {
        const change = changeDue(handover.kind, submission.tenders, result.total);
        toast.success(
          t('till.noInternetSale', { amount: money(result.total) }) +
            (change > 0 ? t('till.changeSuffix', { amount: money(change) }) : ''),
        );
        return;
      }
      void invalidateSaleKeys(queryClient);
      if (result.status === 'pending_approval') {
        toast.success(t('till.invoiceSentApproval', { no: result.number }));
        return;
      }
      setReceipt(
        receiptFromCheckout({
          result,
          kind: handover.kind,
          payment: request.p_payment,
          tenders: submission.tenders,
          bizName: business?.name,
          store,
          cashierName: staff?.name,
          lines: handover.rows.map((row) => ({
            name: row.name,
            qty: row.qty,
            price: row.unit,
            total: row.gross,
          })),
          subtotal: roundCents(handover.rows.reduce((sum, row) => sum + row.gross, 0)),
          discount: roundCents(handover.rows.reduce((sum, row) => sum + row.disc, 0)),
          customerName: request.p_customer_name,
          customerPhone: request.p_customer_phone,
          note: request.p_note,
        }),
      );
    } catch (error) {
      toast.error(messageOf(error));
    } finally {
      inFlight.current = false;
      setSubmitting(false);
    }
  };

  return (
    <>
      {handover && (
        <CheckoutDialog
          // A new hand-over starts the dialog afresh.
          key={`${handover.kind}|${handover.total}|${handover.cart.length}`}
          handover={handover}
          methods={paymentMethods}
          money={money}
          submitting={submitting}
          onSubmit={(submission) => void submit(submission)}
          onClose={() => !submitting && onClose()}
        />
      )}
      <ReceiptDialog data={receipt} money={money} onClose={() => setReceipt(null)} />
    </>
  );
}
