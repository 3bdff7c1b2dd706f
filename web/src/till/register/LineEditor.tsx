import { useState, type FormEvent } from 'react';
import { Minus, Plus } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { formatNumber } from '../../frame/format/number';
import { Field } from '../../frame/ui/Field';
import { buttonClass, captionClass, inputClass } from '../../frame/ui/styles';
import { DISCOUNT_CAP_PCT, lineAboveCap, roundCents } from '../items/pricing';
import { lineQuantity } from './lineRules';
import { Modal } from '../../frame/ui/Modal';
import { MAX_LINE_QTY, type LineEdit } from './useCart';
import type { CartLine } from './types';

export const LINE_NOTE_MAX = 80;

type Props = {
  line: CartLine | null;
  unit: number;
  discount: number;
  /** Till stock of the item; unknown counts as 0. */
  stock: number | undefined;
  capped: boolean;
  money: (amount: number) => string;
  onSave: (id: string, edit: LineEdit) => void;
  onRemove: (id: string) => void;
  onClose: () => void;
};

export function LineEditor(props: Props) {
  const { line, onClose } = props;
  return (
    <Modal
      open={line !== null}
      onOpenChange={(open) => !open && onClose()}
      title={line?.p.name ?? ''}
      description={line ? <StockLine {...props} /> : undefined}
    >
      {line && <LineForm {...props} line={line} />}
    </Modal>
  );
}

function StockLine({ unit, stock, money }: Props) {
  const { t } = useLocale();
  return (
    <>
      {money(unit)} {t('till.eachWord')} ·{' '}
      {t('till.inStock', { count: formatNumber(Math.max(0, stock ?? 0)) })}
    </>
  );
}

function LineForm({
  line,
  unit,
  discount,
  capped,
  money,
  onSave,
  onRemove,
  onClose,
}: Props & { line: CartLine }) {
  const { t } = useLocale();
  const [qtyText, setQtyText] = useState(String(line.qty));
  const [discText, setDiscText] = useState(discount > 0 ? discount.toFixed(2) : '');
  const [note, setNote] = useState(line.note ?? '');
  const qty = lineQuantity(qtyText);
  const gross = roundCents(unit * qty);
  const typed = Number(discText);
  const d = Math.min(Math.max(Number.isFinite(typed) ? typed : 0, 0), gross);
  const total = roundCents(unit * qty - d);

  const done = (event: FormEvent) => {
    event.preventDefault();
    onSave(line.p.id, { qty, discount: roundCents(d), note });
    onClose();
  };
  const stepQty = (by: 1 | -1) => setQtyText(String(Math.min(MAX_LINE_QTY, Math.max(1, qty + by))));

  return (
    <form className="grid gap-4" onSubmit={done}>
      <div className="grid gap-1.5">
        <span className={captionClass}>{t('till.lineQty')}</span>
        <div className="flex items-center gap-2">
          <button
            type="button"
            className={buttonClass('outline', 'icon')}
            aria-label={t('till.decrease')}
            disabled={qty <= 1}
            onClick={() => stepQty(-1)}
          >
            <Minus aria-hidden />
          </button>
          <input
            className={`${inputClass} text-center tabular-nums`}
            aria-label={t('till.lineQty')}
            inputMode="numeric"
            value={qtyText}
            onChange={(event) => setQtyText(event.target.value.replace(/\D/g, ''))}
            onBlur={() => setQtyText(String(qty))}
          />
          <button
            type="button"
            className={buttonClass('outline', 'icon')}
            aria-label={t('till.increase')}
            disabled={qty >= MAX_LINE_QTY}
            onClick={() => stepQty(1)}
          >
            <Plus aria-hidden />
          </button>
        </div>
      </div>
      <Field label={t('till.lineDiscount')}>
        <input
          className={`${inputClass} tabular-nums`}
          inputMode="decimal"
          value={discText}
          onChange={(event) => setDiscText(event.target.value.replace(/[^0-9.]/g, ''))}
        />
      </Field>
      <Field label={t('till.lineNote')}>
        <input
          className={inputClass}
          value={note}
          maxLength={LINE_NOTE_MAX}
          placeholder={t('till.lineNotePlaceholder')}
          onChange={(event) => setNote(event.target.value)}
        />
      </Field>
      <div className="flex items-center justify-between text-base font-semibold tabular-nums">
        <span>{t('till.lineTotal')}</span>
        <span>{money(total)}</span>
      </div>
      {capped && lineAboveCap(gross, d) && (
        <p role="status" className="rounded-md bg-warning/20 p-3 text-sm text-warning-foreground">
          {t('till.cashierCapNote', { pct: DISCOUNT_CAP_PCT })}
        </p>
      )}
      <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-between">
        <button
          type="button"
          className={buttonClass('destructive')}
          onClick={() => {
            onRemove(line.p.id);
            onClose();
          }}
        >
          {t('till.remove')}
        </button>
        <button type="submit" className={buttonClass('primary')}>
          {t('common.done')}
        </button>
      </div>
    </form>
  );
}
