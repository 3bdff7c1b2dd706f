import type { ReactNode } from 'react';
import { Dialog } from 'radix-ui';
import { X } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';
import { cx } from './styles';

type Props = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  /** While set, the dialog refuses to close. */
  busy?: boolean;
  /** The content shows its own heading; the title stays for screen readers. */
  hideTitle?: boolean;
  /** "sheet" rises from the bottom edge, for the narrow-screen cart. */
  variant?: 'center' | 'sheet';
  className?: string;
  children: ReactNode;
};

const placement = {
  center:
    'top-1/2 left-1/2 w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-lg border p-6',
  sheet: 'inset-x-0 bottom-0 max-h-[88dvh] rounded-t-xl border-t p-4 pt-5',
};

/** The till's dialogs: a title, an optional line under it, and the content, mounted per opening. */
export function Modal({
  open,
  onOpenChange,
  title,
  description,
  busy = false,
  hideTitle = false,
  variant = 'center',
  className,
  children,
}: Props) {
  const { t } = useLocale();
  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => (busy && !next ? undefined : onOpenChange(next))}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-foreground/40" />
        <Dialog.Content
          className={cx(
            'fixed z-50 grid max-h-[calc(100dvh-2rem)] gap-4 overflow-y-auto border-border bg-card shadow-xl',
            placement[variant],
            className,
          )}
          onEscapeKeyDown={(event) => busy && event.preventDefault()}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <div className={hideTitle ? 'sr-only' : 'pr-8'}>
            <Dialog.Title className="text-lg font-semibold text-foreground">{title}</Dialog.Title>
            {description && (
              <Dialog.Description className="mt-1 text-sm text-muted-foreground">
                {description}
              </Dialog.Description>
            )}
          </div>
          <Dialog.Close
            className="absolute top-4 right-4 flex size-8 cursor-pointer items-center justify-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground disabled:opacity-50"
            aria-label={t('common.cancel')}
            disabled={busy}
          >
            <X className="size-4" aria-hidden />
          </Dialog.Close>
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
