import { MailCheck } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';

export type EmailPanel = { kind: 'signup' | 'reset'; email: string };

/** After a sign-up that needs confirming, or a reset request. */
export function CheckEmailPanel({ panel, onBack }: { panel: EmailPanel; onBack: () => void }) {
  const { t } = useLocale();
  return (
    <section role="status" className="grid gap-4 text-center">
      <span className="mx-auto flex size-14 items-center justify-center rounded-full bg-primary/12 text-primary-deep">
        <MailCheck className="size-7" aria-hidden />
      </span>
      <h1 className="font-display text-3xl font-semibold tracking-tight">
        {t('auth.checkYourEmail')}
      </h1>
      <p className="text-sm text-muted-foreground">
        {panel.kind === 'signup'
          ? t('auth.confirmSent', { email: panel.email })
          : t('auth.resetAny')}
      </p>
      {panel.kind === 'reset' && (
        <button
          type="button"
          className="justify-self-center rounded-md px-2 py-1 text-sm font-medium text-primary-deep hover:bg-primary/10"
          onClick={onBack}
        >
          {t('auth.backToSignIn')}
        </button>
      )}
    </section>
  );
}
