import { useState, type FormEvent } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { useLocale } from '../i18n/useLocale';
import { Logo } from '../layout/Logo';
import { Field } from '../ui/Field';
import { PasswordInput } from '../ui/PasswordInput';
import { Select } from '../ui/Select';
import { buttonClass, cardClass, inputClass } from '../ui/styles';
import { CurrencyPicker } from './CurrencyPicker';
import { PaymentMethodPicker } from './PaymentMethodPicker';
import { checkSetup, createBusiness, type SetupEntries } from './setupBusiness';
import { useSignOutDevice } from './useSignOutDevice';

const OWNER_PIN_LENGTH = 4;

const initialEntries: SetupEntries = {
  name: '',
  currency: 'MWK',
  storeName: 'Main store',
  storeType: 'direct',
  ownerName: '',
  pin: '',
  paymentMethods: ['cash'],
};

/** The full-screen form that creates the business, its first store and its owner. */
export function BusinessSetupForm() {
  const { t } = useLocale();
  const queryClient = useQueryClient();
  const signOutDevice = useSignOutDevice();
  const [entries, setEntries] = useState(initialEntries);
  const [busy, setBusy] = useState(false);
  const set = <K extends keyof SetupEntries>(key: K, value: SetupEntries[K]) =>
    setEntries((old) => ({ ...old, [key]: value }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problem = checkSetup(entries);
    if (problem) {
      toast.error(problem);
      return;
    }
    setBusy(true);
    try {
      await createBusiness(entries);
      toast.success(t('setup.businessReady'));
      await queryClient.invalidateQueries();
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
      setBusy(false);
    }
  };

  return (
    <div className="flex min-h-dvh flex-col bg-background">
      <header className="flex items-center gap-2.5 px-5 py-4 sm:px-8">
        <Logo />
        <span className="font-display text-xl font-semibold tracking-tight">Tallo</span>
      </header>
      <main className="flex flex-1 justify-center px-4 pb-12 sm:px-6">
        <form
          noValidate
          onSubmit={(event) => void submit(event)}
          className={`${cardClass} grid w-full max-w-2xl content-start gap-6 p-6 shadow-sm sm:p-8`}
        >
          <div className="grid gap-1">
            <h1 className="font-display text-2xl font-semibold tracking-tight">
              {t('setup.title')}
            </h1>
            <p className="text-sm text-muted-foreground">{t('setup.subtitle')}</p>
          </div>

          <div className="grid gap-4 sm:grid-cols-3">
            <Field label={t('setup.businessName')} className="sm:col-span-2">
              <input
                className={inputClass}
                value={entries.name}
                maxLength={200}
                autoComplete="organization"
                onChange={(e) => set('name', e.target.value)}
              />
            </Field>
            <div className="grid min-w-0 gap-1.5">
              <span className="text-xs font-medium tracking-wide text-muted-foreground uppercase">
                {t('setup.currency')}
              </span>
              <CurrencyPicker
                aria-label={t('setup.currency')}
                value={entries.currency}
                onChange={(code) => set('currency', code)}
                disabled={busy}
              />
            </div>
          </div>

          <div className="grid gap-4 sm:grid-cols-2">
            <Field label={t('setup.firstStore')}>
              <input
                className={inputClass}
                value={entries.storeName}
                maxLength={120}
                onChange={(e) => set('storeName', e.target.value)}
              />
            </Field>
            <div className="grid min-w-0 gap-1.5">
              <span className="text-xs font-medium tracking-wide text-muted-foreground uppercase">
                {t('setup.storeType')}
              </span>
              <Select
                aria-label={t('setup.storeType')}
                value={entries.storeType}
                onChange={(value) => set('storeType', value)}
                options={[
                  { value: 'direct', label: t('setup.directSale') },
                  { value: 'approval', label: t('setup.approvalBased') },
                ]}
                disabled={busy}
              />
            </div>
          </div>

          <div className="grid gap-4 sm:grid-cols-2">
            <Field label={t('setup.yourName')}>
              <input
                className={inputClass}
                value={entries.ownerName}
                maxLength={100}
                autoComplete="name"
                onChange={(e) => set('ownerName', e.target.value)}
              />
            </Field>
            <Field label={t('setup.yourAdminPin')}>
              <PasswordInput
                value={entries.pin}
                inputMode="numeric"
                pattern="[0-9]{4}"
                maxLength={OWNER_PIN_LENGTH}
                autoComplete="new-password"
                onChange={(e) =>
                  set('pin', e.target.value.replace(/\D/g, '').slice(0, OWNER_PIN_LENGTH))
                }
              />
            </Field>
          </div>

          <section className="grid gap-3">
            <div className="grid gap-1">
              <h2 className="text-sm font-semibold">{t('setup.paymentMethods')}</h2>
              <p className="text-xs text-muted-foreground">{t('setup.paymentMethodsHint')}</p>
            </div>
            <PaymentMethodPicker
              value={entries.paymentMethods}
              onChange={(codes) => set('paymentMethods', codes)}
              disabled={busy}
            />
          </section>

          <div className="grid gap-3">
            <button
              type="submit"
              className={buttonClass('primary')}
              disabled={busy}
              aria-busy={busy}
            >
              {t('setup.createBusiness')}
            </button>
            <button
              type="button"
              className="mx-auto cursor-pointer rounded-md px-2 py-1 text-sm text-muted-foreground hover:text-foreground"
              onClick={() => void signOutDevice()}
            >
              {t('setup.signOutDevice')}
            </button>
          </div>
        </form>
      </main>
    </div>
  );
}

/** The name the signed-in layout uses. */
export const BusinessSetup = BusinessSetupForm;
