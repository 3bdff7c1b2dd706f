import type { FormEvent, Ref } from 'react';
import { useLocale } from '../i18n/useLocale';
import type { TextKey } from '../i18n/translate';
import { Field } from '../ui/Field';
import { PasswordInput } from '../ui/PasswordInput';
import { buttonClass, cx, inputClass } from '../ui/styles';
import type { AuthMode } from './authRules';
import { CaptchaWidget, type CaptchaHandle } from './CaptchaWidget';

const EMAIL_MAX = 254;
const PASSWORD_MAX = 72;

const texts: Readonly<Record<AuthMode, { heading: TextKey; hint: TextKey; submit: TextKey }>> = {
  in: { heading: 'auth.welcomeBack', hint: 'auth.oneAccountHint', submit: 'auth.signIn' },
  up: {
    heading: 'auth.createYourAccount',
    hint: 'auth.oneAccountHint',
    submit: 'auth.createAccount',
  },
  forgot: {
    heading: 'auth.resetYourPassword',
    hint: 'auth.emailResetHint',
    submit: 'auth.sendResetLink',
  },
  recover: {
    heading: 'auth.chooseNewPassword',
    hint: 'auth.pickStrongPassword',
    submit: 'auth.updatePassword',
  },
};

type Props = {
  mode: AuthMode;
  email: string;
  password: string;
  busy: boolean;
  /** The button's text while the gate blocks this address, or null. */
  blockedText: string | null;
  captchaRef: Ref<CaptchaHandle>;
  onEmail: (value: string) => void;
  onPassword: (value: string) => void;
  onMode: (mode: AuthMode) => void;
  onSubmit: (event: FormEvent) => void;
};

/** The form of one mode: heading, fields, CAPTCHA, the button and the way back. */
export function AuthFields({
  mode,
  email,
  password,
  busy,
  blockedText,
  captchaRef,
  onEmail,
  onPassword,
  onMode,
  onSubmit,
}: Props) {
  const { t } = useLocale();
  const text = texts[mode];
  const newPassword = mode === 'up' || mode === 'recover';
  const label = busy ? t('common.confirming') : (blockedText ?? t(text.submit));
  return (
    <form noValidate onSubmit={onSubmit} className="grid gap-5">
      <div>
        <h1 className="font-display text-4xl leading-tight font-semibold tracking-tight">
          {t(text.heading)}
        </h1>
        <p className="mt-2 text-sm text-muted-foreground">{t(text.hint)}</p>
      </div>
      {mode !== 'recover' && (
        <Field label={t('auth.businessEmail')}>
          <input
            type="email"
            name="email"
            autoComplete="email"
            inputMode="email"
            aria-required
            maxLength={EMAIL_MAX}
            value={email}
            onChange={(event) => onEmail(event.target.value.slice(0, EMAIL_MAX))}
            className={cx(inputClass, 'h-11')}
          />
        </Field>
      )}
      {mode !== 'forgot' && (
        <div className="grid gap-1.5">
          <Field label={t('auth.password')}>
            <PasswordInput
              name="password"
              autoComplete={mode === 'in' ? 'current-password' : 'new-password'}
              aria-required
              maxLength={PASSWORD_MAX}
              value={password}
              onChange={(event) => onPassword(event.target.value.slice(0, PASSWORD_MAX))}
              className="h-11"
            />
          </Field>
          {newPassword && <p className="text-xs text-muted-foreground">{t('auth.passwordHint')}</p>}
        </div>
      )}
      {mode !== 'recover' && <CaptchaWidget key={mode} action={mode} ref={captchaRef} />}
      <button
        type="submit"
        disabled={busy || blockedText !== null}
        className={cx(buttonClass('dark'), 'h-11 w-full tabular-nums')}
      >
        {label}
      </button>
      {mode === 'in' && (
        <button
          type="button"
          className="justify-self-center rounded-md px-2 py-1 text-sm font-medium text-primary-deep hover:bg-primary/10"
          onClick={() => onMode('forgot')}
        >
          {t('auth.forgotPassword')}
        </button>
      )}
      {mode === 'forgot' && (
        <button
          type="button"
          className="justify-self-center rounded-md px-2 py-1 text-sm font-medium text-primary-deep hover:bg-primary/10"
          onClick={() => onMode('in')}
        >
          {t('auth.backToSignIn')}
        </button>
      )}
    </form>
  );
}
