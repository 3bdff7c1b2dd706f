import { useLocale } from '../../frame/i18n/useLocale';
import { Field } from '../../frame/ui/Field';
import { inputClass } from '../../frame/ui/styles';
import { NAME_MAX, NOTE_FIELD_MAX, PHONE_MAX, type Fields } from './useCheckoutForm';

type Change = (name: keyof Fields, value: string) => void;

type CustomerProps = { fields: Fields; required: boolean; disabled: boolean; onChange: Change };

export function CustomerFields({ fields, required, disabled, onChange }: CustomerProps) {
  const { t } = useLocale();
  return (
    <div className="grid gap-3 sm:grid-cols-2">
      <Field label={required ? t('till.customerNameRequired') : t('till.customerName')}>
        <input
          className={inputClass}
          maxLength={NAME_MAX}
          placeholder={t('till.customerNamePlaceholder')}
          autoComplete="off"
          disabled={disabled}
          value={fields.name}
          onChange={(event) => onChange('name', event.target.value)}
        />
      </Field>
      <Field label={t('till.phoneLabel')}>
        <input
          className={inputClass}
          type="tel"
          maxLength={PHONE_MAX}
          placeholder={t('till.customerPhonePlaceholder')}
          autoComplete="off"
          disabled={disabled}
          value={fields.phone}
          onChange={(event) => onChange('phone', event.target.value)}
        />
      </Field>
    </div>
  );
}

type NoteProps = { value: string; approval: boolean; disabled: boolean; onChange: Change };

export function NoteField({ value, approval, disabled, onChange }: NoteProps) {
  const { t } = useLocale();
  return (
    <Field label={approval ? t('till.noteForApprover') : t('till.orderNote')}>
      <textarea
        className={inputClass + ' h-auto min-h-16 resize-y py-2'}
        rows={2}
        maxLength={NOTE_FIELD_MAX}
        placeholder={t('till.orderNotePlaceholder')}
        disabled={disabled}
        value={value}
        onChange={(event) => onChange('note', event.target.value)}
      />
    </Field>
  );
}

type PinProps = { value: string; disabled: boolean; onChange: Change };

/** The PIN of someone with approvals, for a discount past the cashier's cap. */
export function ApprovalPinField({ value, disabled, onChange }: PinProps) {
  const { t } = useLocale();
  return (
    <Field label={t('till.managerPinOverCap')}>
      <input
        className={inputClass + ' tracking-widest placeholder:tracking-normal'}
        type="password"
        inputMode="numeric"
        autoComplete="off"
        maxLength={8}
        placeholder={t('till.enterManagerPin')}
        disabled={disabled}
        value={value}
        onChange={(event) => onChange('pin', event.target.value.replace(/\D/g, ''))}
      />
    </Field>
  );
}
