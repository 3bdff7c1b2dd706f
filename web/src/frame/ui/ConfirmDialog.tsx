import type { ReactNode } from 'react';
import { AlertDialog } from 'radix-ui';
import { useLocale } from '../i18n/useLocale';
import { buttonClass } from './styles';

type Props = {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  confirmLabel: ReactNode;
  /** While the confirmed work runs: both buttons wait and the dialog refuses to close. */
  busy?: boolean;
  children?: ReactNode;
  onOpenChange: (open: boolean) => void;
  /** Closing afterwards is the caller's decision, so a failure can keep the dialog open. */
  onConfirm: () => void;
};

export function ConfirmDialog({
  open,
  title,
  description,
  confirmLabel,
  busy = false,
  children,
  onOpenChange,
  onConfirm,
}: Props) {
  const { t } = useLocale();
  const change = (next: boolean) => {
    if (busy && !next) return;
    onOpenChange(next);
  };
  return (
    <AlertDialog.Root open={open} onOpenChange={change}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-50 bg-foreground/40" />
        <AlertDialog.Content
          className="fixed top-1/2 left-1/2 z-50 grid max-h-[calc(100dvh-2rem)] w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 gap-4 overflow-y-auto rounded-lg border border-border bg-card p-6 shadow-xl"
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <AlertDialog.Title className="text-lg font-semibold text-foreground">
            {title}
          </AlertDialog.Title>
          {description && (
            <AlertDialog.Description className="text-sm text-muted-foreground">
              {description}
            </AlertDialog.Description>
          )}
          {children}
          <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
            <AlertDialog.Cancel className={buttonClass('outline')} disabled={busy}>
              {t('common.cancel')}
            </AlertDialog.Cancel>
            <button
              type="button"
              className={buttonClass('destructive')}
              disabled={busy}
              aria-busy={busy}
              onClick={onConfirm}
            >
              {busy ? t('common.confirming') : confirmLabel}
            </button>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
