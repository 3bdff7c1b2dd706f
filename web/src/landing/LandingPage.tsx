import { Link } from '@tanstack/react-router';
import {
  Banknote,
  Boxes,
  ChartNoAxesCombined,
  Download,
  HandCoins,
  KeyRound,
  WifiOff,
  type LucideIcon,
} from 'lucide-react';
import { installerUrl } from '../shell/urls';
import { LanguageSwitcher } from '../frame/i18n/LanguageSwitcher';
import type { TextKey } from '../frame/i18n/translate';
import { useLocale } from '../frame/i18n/useLocale';
import { Logo } from '../frame/layout/Logo';
import { buttonClass, cardClass, cx } from '../frame/ui/styles';

const features: ReadonlyArray<{ icon: LucideIcon; title: TextKey; body: TextKey }> = [
  { icon: WifiOff, title: 'marketing.offlineTitle', body: 'marketing.offlineBody' },
  { icon: Banknote, title: 'marketing.paymentsTitle', body: 'marketing.paymentsBody' },
  { icon: HandCoins, title: 'marketing.laybyTitle', body: 'marketing.laybyBody' },
  { icon: Boxes, title: 'marketing.stockTitle', body: 'marketing.stockBody' },
  { icon: KeyRound, title: 'marketing.staffTitle', body: 'marketing.staffBody' },
  { icon: ChartNoAxesCombined, title: 'marketing.reportsTitle', body: 'marketing.reportsBody' },
];

/** "/" on the web site: what the till does, and the ways in. */
export function LandingPage() {
  const { t } = useLocale();
  return (
    <div className="min-h-dvh bg-background">
      <header className="mx-auto flex max-w-6xl items-center justify-between gap-3 px-5 py-4 sm:px-8">
        <div className="flex items-center gap-2.5">
          <Logo />
          <span className="font-display text-xl font-semibold tracking-tight">Tallo</span>
        </div>
        <div className="flex items-center gap-2">
          <LanguageSwitcher />
          <Link to="/auth" className={buttonClass('ghost', 'sm')}>
            {t('marketing.ctaSignIn')}
          </Link>
        </div>
      </header>

      <main>
        <section className="mx-auto max-w-6xl px-5 pt-14 pb-16 sm:px-8 sm:pt-20">
          <h1 className="max-w-3xl font-display text-4xl leading-[1.05] font-semibold tracking-tight sm:text-6xl">
            {t('marketing.headline')}
          </h1>
          <p className="mt-5 max-w-xl text-lg text-muted-foreground">
            {t('marketing.subheadline')}
          </p>
          <div className="mt-8 flex flex-wrap gap-3">
            <Link to="/auth" className={cx(buttonClass('dark'), 'h-11 px-5')}>
              {t('marketing.ctaPrimary')}
            </Link>
            <a href={installerUrl} className={cx(buttonClass('outline'), 'h-11 px-5')}>
              <Download aria-hidden />
              {t('marketing.ctaDownload')}
            </a>
          </div>
          <p className="mt-4 text-sm text-muted-foreground">{t('marketing.languagesNote')}</p>
        </section>

        <section className="border-t border-border bg-card/60">
          <div className="mx-auto max-w-6xl px-5 py-16 sm:px-8">
            <h2 className="font-display text-3xl font-semibold tracking-tight">
              {t('marketing.featuresTitle')}
            </h2>
            <ul className="mt-8 grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
              {features.map(({ icon: Icon, title, body }) => (
                <li key={title} className={cx(cardClass, 'p-5')}>
                  <span className="flex size-10 items-center justify-center rounded-lg bg-primary/12 text-primary-deep">
                    <Icon className="size-5" aria-hidden />
                  </span>
                  <h3 className="mt-4 font-semibold">{t(title)}</h3>
                  <p className="mt-1 text-sm text-muted-foreground">{t(body)}</p>
                </li>
              ))}
            </ul>
          </div>
        </section>

        <section className="mx-auto max-w-6xl px-5 py-16 sm:px-8">
          <div className="rounded-2xl bg-foreground px-6 py-10 text-background sm:px-10">
            <h2 className="font-display text-3xl font-semibold tracking-tight">
              {t('marketing.ctaTitle')}
            </h2>
            <p className="mt-2 max-w-xl text-background/75">{t('marketing.ctaBody')}</p>
            <Link to="/auth" className={cx(buttonClass('primary'), 'mt-6 h-11 px-5')}>
              {t('marketing.ctaPrimary')}
            </Link>
          </div>
        </section>
      </main>

      <footer className="border-t border-border">
        <div className="mx-auto flex max-w-6xl flex-wrap items-center justify-between gap-2 px-5 py-6 text-sm text-muted-foreground sm:px-8">
          <span>{t('marketing.footerTagline')}</span>
          <span>{t('marketing.footerRights', { year: new Date().getFullYear() })}</span>
        </div>
      </footer>
    </div>
  );
}
