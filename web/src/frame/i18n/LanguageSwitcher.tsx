import { useLocale } from './useLocale';
import type { Locale } from './locale';

const choices: ReadonlyArray<{ code: Locale; label: string; title: string }> = [
  { code: 'en', label: 'EN', title: 'English' },
  { code: 'ny', label: 'NY', title: 'Chichewa (Nyanja)' },
];

/** The two-button language control of the sign-in page. */
export function LanguageSwitcher({ className = '' }: { className?: string }) {
  const { locale, setLocale } = useLocale();
  return (
    <div
      role="group"
      aria-label="Change language"
      className={`inline-flex rounded-md border border-border bg-card p-0.5 ${className}`}
    >
      {choices.map(({ code, label, title }) => {
        const pressed = code === locale;
        return (
          <button
            key={code}
            type="button"
            title={title}
            aria-pressed={pressed}
            onClick={() => setLocale(code)}
            className={`rounded-sm px-2.5 py-1 text-xs font-semibold transition-colors focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none ${
              pressed
                ? 'bg-primary text-primary-foreground'
                : 'text-muted-foreground hover:bg-muted hover:text-foreground'
            }`}
          >
            {label}
          </button>
        );
      })}
    </div>
  );
}
