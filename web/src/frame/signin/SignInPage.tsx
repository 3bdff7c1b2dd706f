import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useNavigate } from '@tanstack/react-router';
import { toast } from 'sonner';
import { loadBackendClient, onBackendClient } from '../backend/client';
import { gateBlock, gateClear, gateFail, formatWait, signInPolicy } from '../gate/attemptGate';
import { useGateRemaining } from '../gate/useGateRemaining';
import { LanguageSwitcher } from '../i18n/LanguageSwitcher';
import { useLocale } from '../i18n/useLocale';
import { Logo } from '../layout/Logo';
import { validateEmail, validateNewPassword, validatePassword } from '../validate/rules';
import { failureCost, failureNotice, gateKeyFor, type AuthMode } from './authRules';
import { AuthFields } from './AuthFields';
import { captchaConfigured, type CaptchaHandle } from './CaptchaWidget';
import { CheckEmailPanel, type EmailPanel } from './CheckEmailPanel';
import { arrivedForRecovery, recoveryDone, takeLinkError } from './recoveryArrival';
import { sendAuthRequest } from './sendAuthRequest';

const SERVER_BLOCK_MS = 60_000;
const RESET_WAIT_MS = 60_000;

function validate(mode: AuthMode, email: string, password: string): string | null {
  if (mode !== 'recover') {
    const problem = validateEmail(email);
    if (problem) return problem;
  }
  if (mode === 'up' || mode === 'recover') return validateNewPassword(password);
  if (mode === 'in') return validatePassword(password);
  return null;
}

/** "/auth": the business account's sign-in, sign-up and password reset. */
export function SignInPage() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const [mode, setMode] = useState<AuthMode>(() => (arrivedForRecovery() ? 'recover' : 'in'));
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [panel, setPanel] = useState<EmailPanel | null>(null);
  const captcha = useRef<CaptchaHandle>(null);
  const gateKey = gateKeyFor(mode, email);
  const { remaining, refresh } = useGateRemaining(gateKey);

  useEffect(() => {
    const refusal = takeLinkError();
    if (refusal) toast.error(refusal);
    let unsubscribe = () => {};
    const cancel = onBackendClient((client) => {
      const { data } = client.auth.onAuthStateChange((event) => {
        if (event !== 'PASSWORD_RECOVERY') return;
        setMode('recover');
        setPanel(null);
      });
      unsubscribe = () => data.subscription.unsubscribe();
    });
    // Fetched once the form is on screen, so it is ready by the time the form is sent;
    // a reset link's session is read by the client as it starts. A missing setting is
    // reported when the form is sent.
    const later = setTimeout(() => loadBackendClient().catch(() => {}), 0);
    return () => {
      clearTimeout(later);
      cancel();
      unsubscribe();
    };
  }, []);

  const switchMode = (next: AuthMode) => {
    setMode(next);
    setPassword('');
    setPanel(null);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problem = validate(mode, email, password);
    if (problem) {
      toast.error(problem);
      return;
    }
    if (gateKey && remaining > 0) {
      refresh();
      toast.error(t('errors.tooManyAttempts'));
      return;
    }
    setBusy(true);
    try {
      const token =
        mode !== 'recover' && captchaConfigured ? ((await captcha.current?.getToken()) ?? '') : '';
      const outcome = await sendAuthRequest(mode, email, password, token);
      if (outcome.kind === 'open') {
        if (mode === 'in') gateClear(gateKey);
        if (mode === 'recover') {
          recoveryDone();
          toast.success(t('auth.passwordUpdated'));
        }
        void navigate({ to: '/app' });
      } else if (outcome.kind === 'confirm') {
        setPanel({ kind: 'signup', email: email.trim() });
      } else {
        gateBlock(gateKey, RESET_WAIT_MS);
        refresh();
        setPanel({ kind: 'reset', email: email.trim() });
      }
    } catch (error) {
      captcha.current?.reset();
      const message = error instanceof Error ? error.message : String(error);
      const cost = failureCost(mode, message);
      if (cost === 'server-block') {
        gateFail(gateKey, signInPolicy, { blockedUntil: Date.now() + SERVER_BLOCK_MS });
      } else if (cost === 'failure') {
        gateFail(gateKey, signInPolicy);
      }
      refresh();
      const notice = failureNotice(mode, message);
      toast.error(typeof notice === 'string' ? t(notice) : notice.raw);
    } finally {
      setBusy(false);
    }
  };

  const switcher =
    mode === 'in' || mode === 'up' ? (
      <div className="flex items-center gap-2 text-sm">
        <span className="hidden text-muted-foreground sm:inline">
          {t(mode === 'in' ? 'auth.newToTallo' : 'auth.alreadyHaveAccount')}
        </span>
        <button
          type="button"
          className="cursor-pointer rounded-md px-2 py-1 font-semibold text-primary-deep hover:bg-primary/10"
          onClick={() => switchMode(mode === 'in' ? 'up' : 'in')}
        >
          {t(mode === 'in' ? 'auth.createAccount' : 'auth.signIn')}
        </button>
      </div>
    ) : null;

  return (
    <div className="flex min-h-dvh flex-col bg-background">
      <header className="flex items-center justify-between gap-3 px-5 py-4 sm:px-8">
        <div className="flex items-center gap-2.5">
          <Logo />
          <span className="font-display text-xl font-semibold tracking-tight">Tallo</span>
        </div>
        <div className="flex items-center gap-3">
          {switcher}
          <LanguageSwitcher />
        </div>
      </header>
      <main className="flex flex-1 items-center justify-center px-5 py-10">
        <div className="w-full max-w-sm">
          {panel ? (
            <CheckEmailPanel panel={panel} onBack={() => switchMode('in')} />
          ) : (
            <AuthFields
              mode={mode}
              email={email}
              password={password}
              busy={busy}
              blockedText={
                gateKey && remaining > 0 ? t('auth.retryIn', { time: formatWait(remaining) }) : null
              }
              captchaRef={captcha}
              onEmail={setEmail}
              onPassword={setPassword}
              onMode={switchMode}
              onSubmit={submit}
            />
          )}
        </div>
      </main>
      <footer className="px-5 pb-6 text-center text-xs text-muted-foreground">
        {t('auth.brandTag')}
      </footer>
    </div>
  );
}
