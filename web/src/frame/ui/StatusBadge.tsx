import { useLocale } from '../i18n/useLocale';
import type { TextKey } from '../i18n/translate';
import { Badge, type BadgeTone } from './Badge';

const statuses: Readonly<Record<string, { key: TextKey; tone: BadgeTone }>> = {
  completed: { key: 'status.completed', tone: 'success' },
  layby_completed: { key: 'status.layby_completed', tone: 'success' },
  pending_approval: { key: 'status.pending_approval', tone: 'warning' },
  layby_open: { key: 'status.layby_open', tone: 'warning' },
  open: { key: 'status.open', tone: 'warning' },
  partially_refunded: { key: 'status.partially_refunded', tone: 'warning' },
  rejected: { key: 'status.rejected', tone: 'destructive' },
  layby_cancelled: { key: 'status.layby_cancelled', tone: 'destructive' },
  refunded: { key: 'status.refunded', tone: 'destructive' },
  closed: { key: 'status.closed', tone: 'muted' },
};

/** A sale, layby, invoice or shift status; an unknown code is shown as it is. */
export function StatusBadge({ status, className }: { status: string; className?: string }) {
  const { t } = useLocale();
  const known = Object.hasOwn(statuses, status) ? statuses[status] : undefined;
  return (
    <Badge tone={known?.tone ?? 'neutral'} className={className}>
      {known ? t(known.key) : status}
    </Badge>
  );
}

export function StoreTypeBadge({
  storeType,
  className,
}: {
  storeType: string | null | undefined;
  className?: string;
}) {
  const { t } = useLocale();
  const approval = storeType === 'approval';
  return (
    <Badge
      tone={approval ? 'warning' : 'neutral'}
      className={`text-[0.65rem] tracking-wider uppercase ${className ?? ''}`}
    >
      {t(approval ? 'status.approval' : 'status.directSale')}
    </Badge>
  );
}
