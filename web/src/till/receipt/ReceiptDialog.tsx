import { useRef, useState } from 'react';
import { FileDown, MessageCircle, Printer } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { toast } from 'sonner';
import { MoneyText } from '../../frame/format/MoneyText';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, captionClass } from '../../frame/ui/styles';
import { openLink } from '../../shell/links';
import { receiptTitle, type ReceiptData } from '../documents/receiptData';
import { printReceipt } from '../documents/receiptHtml';
import { saveReceiptPdf } from '../documents/receiptPdf';
import { receiptText } from '../documents/receiptText';
import { whatsappLink } from '../documents/whatsapp';
import { WHATSAPP_CHAT_BASE } from './whatsappBase';

type Props = {
  data: ReceiptData | null;
  money: (amount: number) => string;
  onClose: () => void;
};

function dialogTitle(
  data: ReceiptData,
): 'till.laybyFullyPaid' | 'till.laybyOpened' | 'till.saleComplete' {
  if (data.status === 'layby_completed') return 'till.laybyFullyPaid';
  return data.kind === 'layby' ? 'till.laybyOpened' : 'till.saleComplete';
}

/** Opens over the register once a sale is recorded: the receipt as PDF, print or chat. */
export function ReceiptDialog({ data, money, onClose }: Props) {
  const { t } = useLocale();
  const [saving, setSaving] = useState(false);
  const newSale = useRef<HTMLButtonElement>(null);
  if (!data) return null;

  const savePdf = async () => {
    setSaving(true);
    try {
      if (await saveReceiptPdf(data, money)) toast.success(t('till.receiptDownloaded'));
    } catch (error) {
      console.error('tallo: receipt PDF failed', error);
      toast.error(t('errors.generic'));
    } finally {
      setSaving(false);
    }
  };
  const print = () => {
    if (!printReceipt(data, money)) toast.error(t('till.printPopupBlock'));
  };
  const share = () =>
    void openLink(whatsappLink(WHATSAPP_CHAT_BASE, data.customerPhone, receiptText(data, money)));

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-foreground/40" />
        <Dialog.Content
          aria-describedby={undefined}
          // Enter starts the next sale straight away.
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            newSale.current?.focus();
          }}
          className="fixed top-1/2 left-1/2 z-50 grid max-h-[calc(100dvh-2rem)] w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 gap-5 overflow-y-auto rounded-lg border border-border bg-card p-6 text-center shadow-xl"
        >
          <div className="grid gap-1">
            <Dialog.Title className="text-xl font-semibold">{t(dialogTitle(data))}</Dialog.Title>
            <p className="text-sm text-muted-foreground">
              {receiptTitle(data)} #{data.number} · {money(data.total)}
            </p>
          </div>
          {data.change > 0 && (
            <div className="rounded-lg bg-primary/10 px-4 py-3">
              <p className={captionClass}>{t('till.changeDue')}</p>
              <MoneyText
                value={money(data.change)}
                className="text-4xl font-bold text-primary tabular-nums"
              />
            </div>
          )}
          <div className="grid grid-cols-3 gap-2">
            <button
              type="button"
              className={buttonClass('outline')}
              disabled={saving}
              aria-busy={saving}
              onClick={() => void savePdf()}
            >
              <FileDown aria-hidden />
              {t('common.exportPdf')}
            </button>
            <button type="button" className={buttonClass('outline')} onClick={print}>
              <Printer aria-hidden />
              {t('till.print')}
            </button>
            <button type="button" className={buttonClass('outline')} onClick={share}>
              <MessageCircle aria-hidden />
              {t('till.whatsapp')}
            </button>
          </div>
          <button
            ref={newSale}
            type="button"
            className={buttonClass('primary') + ' h-12'}
            onClick={onClose}
          >
            {t('till.newSale')}
          </button>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
