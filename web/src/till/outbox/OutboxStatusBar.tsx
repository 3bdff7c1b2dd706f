import { Fragment, useState } from 'react';
import { CloudOff, RefreshCw } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { ConfirmDialog } from '../../frame/ui/ConfirmDialog';
import { buttonClass, cx } from '../../frame/ui/styles';
import { usePos } from '../pos/usePos';

/**
 * The connection and the queued sales, at the bottom of every signed-in screen (the PIN
 * screen too) while offline or while anything is queued.
 */
export function OutboxStatusBar() {
  const { t } = useLocale();
  const { online, queue, staff, money, syncQueue, retryQueued, dropQueued } = usePos();
  const [discarding, setDiscarding] = useState<string | null>(null);
  if (online && queue.length === 0) return null;

  const waiting = queue.filter((entry) => !entry.error).length;
  const refused = queue.filter((entry) => entry.error);
  const small = buttonClass('outline', 'sm');

  return (
    <div
      role="status"
      className="fixed bottom-20 left-1/2 z-40 flex w-max max-w-[calc(100vw-1.5rem)] lg:max-w-[30rem] -translate-x-1/2 flex-wrap items-center justify-center gap-x-2 gap-y-1.5 rounded-lg border border-border bg-card px-3 py-2 text-sm text-foreground shadow-lg md:bottom-4"
    >
      <span
        className={cx(
          'inline-flex items-center gap-1.5 font-medium',
          !online && 'text-destructive',
        )}
      >
        {!online && <CloudOff className="size-4" aria-hidden />}
        {online ? t('offline.online') : t('offline.offlineSaved')}
      </span>
      {waiting > 0 && (
        <span>
          {'· '}
          {t('offline.waitingToSync', { count: waiting })}
          {!staff && t('offline.unlockToSync')}
        </span>
      )}
      {online && staff && waiting > 0 && (
        <button type="button" className={small} onClick={() => void syncQueue()}>
          <RefreshCw aria-hidden />
          {t('offline.syncNow')}
        </button>
      )}
      {refused.map((entry) => (
        <Fragment key={entry.ref}>
          <span className="text-destructive">
            {'· '}
            {t('offline.notRecorded', { amount: money(entry.total) })} {entry.error}
          </span>
          <button type="button" className={small} onClick={() => retryQueued(entry.ref)}>
            {t('offline.retry')}
          </button>
          <button type="button" className={small} onClick={() => setDiscarding(entry.ref)}>
            {t('offline.discard')}
          </button>
        </Fragment>
      ))}
      <ConfirmDialog
        open={discarding !== null}
        title={t('offline.discardConfirm')}
        confirmLabel={t('offline.discard')}
        onOpenChange={(open) => !open && setDiscarding(null)}
        onConfirm={() => {
          if (discarding) dropQueued(discarding);
          setDiscarding(null);
        }}
      />
    </div>
  );
}
