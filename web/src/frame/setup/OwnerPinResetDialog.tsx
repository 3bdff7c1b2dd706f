import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Dialog } from 'radix-ui';
import { X } from 'lucide-react';
import { toast } from 'sonner';
import { useLocale } from '../i18n/useLocale';
import { CaptchaWidget, captchaConfigured, type CaptchaHandle } from '../signin/CaptchaWidget';
import { Field } from '../ui/Field';
import { PasswordInput } from '../ui/PasswordInput';
import { SegmentedControl } from '../ui/SegmentedControl';
import { buttonClass, inputClass } from '../ui/styles';
import {
  checkReset,
  CODE_LENGTH,
  proveAccount,
  readAccount,
  resetOwnerPin,
  sendCode,
  type ProofMode,
} from './ownerPinReset';
import { useResendWait } from './useResendWait';

type Props = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Opens the till with the new PIN; answers whether it opened. */
  onReset: (pin: string) => Promise<boolean>;
};

const PIN_MAX = 8;
const digitsOnly = (text: string, max: number) => text.replace(/\D/g, '').slice(0, max);
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Proves the account holder again and sets a new owner PIN. */
export function OwnerPinResetDialog({ open, onOpenChange, onReset }: Props) {
  const { t } = useLocale();
  const [busy, setBusy] = useState(false);
  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => (busy && !next ? undefined : onOpenChange(next))}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-foreground/40" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 grid max-h-[calc(100dvh-2rem)] w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 gap-5 overflow-y-auto rounded-lg border border-border bg-card p-6 shadow-xl">
          <Dialog.Close
            className="absolute top-4 right-4 flex size-8 cursor-pointer items-center justify-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground"
            aria-label={t('common.cancel')}
            disabled={busy}
          >
            <X className="size-4" aria-hidden />
          </Dialog.Close>
          {/* Mounted afresh on every opening, so nothing typed before survives. */}
          <ResetForm
            busy={busy}
            setBusy={setBusy}
            onReset={onReset}
            onDone={() => onOpenChange(false)}
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

type FormProps = {
  busy: boolean;
  setBusy: (busy: boolean) => void;
  onReset: (pin: string) => Promise<boolean>;
  onDone: () => void;
};

function ResetForm({ busy, setBusy, onReset, onDone }: FormProps) {
  const { t } = useLocale();
  const [email, setEmail] = useState('');
  const [fresh, setFresh] = useState(false);
  const [mode, setMode] = useState<ProofMode>('password');
  const [password, setPassword] = useState('');
  const [code, setCode] = useState('');
  const [pin, setPin] = useState('');
  const [repeat, setRepeat] = useState('');
  const [sending, setSending] = useState(false);
  const resend = useResendWait();
  const captcha = useRef<CaptchaHandle>(null);

  useEffect(() => {
    let live = true;
    void readAccount().then((facts) => {
      if (!live) return;
      setEmail(facts.email);
      setFresh(facts.fresh);
    });
    return () => {
      live = false;
    };
  }, []);

  const captchaToken = async () =>
    captchaConfigured ? ((await captcha.current?.getToken()) ?? '') : '';

  const askForCode = async () => {
    if (sending || resend.waiting) return;
    setSending(true);
    try {
      await sendCode(email, await captchaToken());
      resend.start();
      toast.success(t('pin.resetCodeSent', { email }));
    } catch (error) {
      toast.error(messageOf(error) || t('pin.resetSendFailed'));
      captcha.current?.reset();
    } finally {
      setSending(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problem = checkReset({ fresh, mode, password, code, pin, repeat });
    if (problem) {
      toast.error(problem);
      return;
    }
    setBusy(true);
    try {
      if (!fresh) {
        try {
          await proveAccount(
            mode,
            email,
            mode === 'password' ? password : code,
            await captchaToken(),
          );
        } catch (error) {
          toast.error(messageOf(error));
          captcha.current?.reset();
          setCode('');
          return;
        }
      }
      await resetOwnerPin(pin);
      if (await onReset(pin)) {
        toast.success(t('pin.resetDone'));
        onDone();
      }
    } catch (error) {
      toast.error(messageOf(error));
    } finally {
      setBusy(false);
    }
  };

  let sendLabel = t('pin.resetSendCode');
  if (sending) sendLabel = t('pin.resetSending');
  else if (resend.waiting) sendLabel = t('pin.resetResendIn', { seconds: resend.secondsLeft });
  else if (resend.sentOnce) sendLabel = t('pin.resetResend');

  return (
    <>
      <div className="grid gap-1.5 pr-8">
        <Dialog.Title className="text-lg font-semibold">{t('pin.resetTitle')}</Dialog.Title>
        <Dialog.Description className="text-sm text-muted-foreground">
          {t('pin.resetBody', { email })}
        </Dialog.Description>
      </div>
      <form noValidate className="grid gap-4" onSubmit={(event) => void submit(event)}>
        {fresh ? (
          <p className="rounded-lg bg-muted px-3 py-2 text-sm">{t('pin.resetFresh')}</p>
        ) : (
          <>
            <SegmentedControl
              aria-label={t('pin.resetTitle')}
              value={mode}
              onChange={setMode}
              options={[
                { value: 'password', label: t('pin.resetModePassword') },
                { value: 'email', label: t('pin.resetModeEmail') },
              ]}
            />
            {mode === 'password' ? (
              <Field label={t('pin.resetPassword')}>
                <PasswordInput
                  value={password}
                  autoComplete="current-password"
                  maxLength={72}
                  onChange={(e) => setPassword(e.target.value)}
                />
              </Field>
            ) : (
              <div className="grid gap-3">
                <button
                  type="button"
                  className={buttonClass('outline')}
                  disabled={sending || resend.waiting}
                  onClick={() => void askForCode()}
                >
                  {sendLabel}
                </button>
                <Field label={t('pin.resetCodeLabel')}>
                  <input
                    className={inputClass}
                    value={code}
                    inputMode="numeric"
                    autoComplete="one-time-code"
                    maxLength={CODE_LENGTH}
                    onChange={(e) => setCode(digitsOnly(e.target.value, CODE_LENGTH))}
                  />
                </Field>
                <p className="text-xs text-muted-foreground">{t('pin.resetCodeHint')}</p>
              </div>
            )}
            <CaptchaWidget action="auth" ref={captcha} />
          </>
        )}
        <div className="grid gap-4 sm:grid-cols-2">
          <PinField label={t('pin.newPin')} value={pin} onChange={setPin} />
          <PinField label={t('pin.confirmPin')} value={repeat} onChange={setRepeat} />
        </div>
        <p className="text-xs text-muted-foreground">{t('pin.resetOwnerOnly')}</p>
        <button type="submit" className={buttonClass('primary')} disabled={busy} aria-busy={busy}>
          {t('pin.resetAction')}
        </button>
      </form>
    </>
  );
}

type PinFieldProps = { label: string; value: string; onChange: (value: string) => void };

/** A masked field for a new PIN: digits only, at most eight. */
function PinField({ label, value, onChange }: PinFieldProps) {
  return (
    <Field label={label}>
      <PasswordInput
        value={value}
        inputMode="numeric"
        autoComplete="new-password"
        maxLength={PIN_MAX}
        onChange={(e) => onChange(digitsOnly(e.target.value, PIN_MAX))}
      />
    </Field>
  );
}
