import { useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { useLocale } from '../../frame/i18n/useLocale';
import { Field } from '../../frame/ui/Field';
import { buttonClass, inputClass } from '../../frame/ui/styles';
import { limits } from '../../frame/validate/limits';
import { Modal } from '../../frame/ui/Modal';
import { NO_CUSTOMER } from './useCart';
import type { Customer } from './types';

type Props = {
  open: boolean;
  customer: Customer;
  onSave: (customer: Customer) => void;
  onClose: () => void;
};

const PHONE = /^[0-9+() -]{6,32}$/;

export function CustomerDialog(props: Props) {
  const { t } = useLocale();
  return (
    <Modal
      open={props.open}
      onOpenChange={(open) => !open && props.onClose()}
      title={t('till.customerTitle')}
      description={t('till.customerSub')}
    >
      {props.open && <CustomerForm {...props} />}
    </Modal>
  );
}

function CustomerForm({ customer, onSave, onClose }: Props) {
  const { t } = useLocale();
  const [name, setName] = useState(customer.name);
  const [phone, setPhone] = useState(customer.phone);
  const saved = customer.name !== '';

  const save = (event: FormEvent) => {
    event.preventDefault();
    const cleanName = name.trim();
    const cleanPhone = phone.trim();
    if (!cleanName) {
      toast.error(t('till.customerName'));
      return;
    }
    if (cleanPhone && !PHONE.test(cleanPhone)) {
      toast.error(t('till.phoneInvalid'));
      return;
    }
    onSave({ name: cleanName, phone: cleanPhone });
    onClose();
  };

  return (
    <form className="grid gap-4" onSubmit={save}>
      <Field label={t('till.customerNameRequired')}>
        <input
          className={inputClass}
          autoFocus
          value={name}
          maxLength={limits.customerName}
          placeholder={t('till.customerNamePlaceholder')}
          onChange={(event) => setName(event.target.value)}
        />
      </Field>
      <Field label={t('till.phoneLabel')}>
        <input
          className={inputClass}
          type="tel"
          value={phone}
          maxLength={limits.phone}
          placeholder={t('till.customerPhonePlaceholder')}
          onChange={(event) => setPhone(event.target.value)}
        />
      </Field>
      <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
        <button
          type="button"
          className={buttonClass('outline')}
          onClick={() => {
            if (saved) onSave(NO_CUSTOMER);
            onClose();
          }}
        >
          {saved ? t('till.remove') : t('common.cancel')}
        </button>
        <button type="submit" className={buttonClass('primary')}>
          {t('till.saveCustomer')}
        </button>
      </div>
    </form>
  );
}
