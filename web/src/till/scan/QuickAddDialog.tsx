import { useState, type FormEvent } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { useLocale } from '../../frame/i18n/useLocale';
import { Field } from '../../frame/ui/Field';
import { buttonClass, inputClass } from '../../frame/ui/styles';
import { limits } from '../../frame/validate/limits';
import type { Item } from '../items/types';
import { usePos } from '../pos/usePos';
import { Modal } from '../../frame/ui/Modal';
import { saveQuickItem } from './saveQuickItem';

/** What opened the dialog: an unknown code, or a keypad amount for a custom item. */
export type QuickAdd = { kind: 'code'; code: string } | { kind: 'custom'; amount: string };

type Props = {
  request: QuickAdd | null;
  onClose: () => void;
  onAdded: (item: Item) => void;
};

const PRICE_MAX = 14;

export function QuickAddDialog({ request, onClose, onAdded }: Props) {
  const { t } = useLocale();
  const [busy, setBusy] = useState(false);
  const custom = request?.kind === 'custom';
  return (
    <Modal
      open={request !== null}
      onOpenChange={(open) => !open && onClose()}
      busy={busy}
      title={t(custom ? 'till.customTitle' : 'till.quickAddTitle')}
      description={
        custom
          ? t('till.customSub')
          : t('till.quickAddSub', {
              code: request?.kind === 'code' && request.code ? request.code : '—',
            })
      }
    >
      {request && (
        <QuickAddForm
          request={request}
          busy={busy}
          setBusy={setBusy}
          onClose={onClose}
          onAdded={onAdded}
        />
      )}
    </Modal>
  );
}

type FormProps = Props & {
  request: QuickAdd;
  busy: boolean;
  setBusy: (busy: boolean) => void;
};

function QuickAddForm({ request, busy, setBusy, onClose, onAdded }: FormProps) {
  const { t } = useLocale();
  const { store, rpc } = usePos();
  const queryClient = useQueryClient();
  const [name, setName] = useState('');
  const [price, setPrice] = useState(request.kind === 'custom' ? request.amount : '');
  const custom = request.kind === 'custom';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || !name.trim() || !price.trim()) return;
    setBusy(true);
    try {
      const item = await saveQuickItem(
        {
          storeId: store?.id ?? null,
          name,
          price,
          code: request.kind === 'code' ? request.code : '',
          receiveOne: custom,
        },
        rpc,
        queryClient,
      );
      if (item) onAdded(item);
      setBusy(false);
      onClose();
    } catch (error) {
      setBusy(false);
      toast.error(error instanceof Error ? error.message : t('errors.generic'));
    }
  };

  return (
    <form className="grid gap-4" onSubmit={(event) => void submit(event)}>
      <Field label={t('common.name')}>
        <input
          className={inputClass}
          autoFocus
          value={name}
          maxLength={limits.productName}
          placeholder={t('till.quickAddName')}
          onChange={(event) => setName(event.target.value)}
        />
      </Field>
      <Field label={t('inv.sellingPrice')}>
        <input
          className={inputClass}
          inputMode="decimal"
          value={price}
          maxLength={PRICE_MAX}
          onChange={(event) => setPrice(event.target.value.replace(/[^0-9.]/g, ''))}
        />
      </Field>
      <p className="text-sm text-muted-foreground">
        {t(custom ? 'till.customStockNote' : 'till.quickAddStockNote')}
      </p>
      <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
        <button type="button" className={buttonClass('outline')} disabled={busy} onClick={onClose}>
          {t('common.cancel')}
        </button>
        <button
          type="submit"
          className={buttonClass('primary')}
          disabled={busy || !name.trim() || !price.trim()}
        >
          {busy ? t('common.saving') : t('till.quickAddBtn')}
        </button>
      </div>
    </form>
  );
}
