import { cx } from '../ui/styles';
import { countLabel } from './navigation';

/** The small red count on navigation entries; nothing at 0. */
export function CountBadge({ count, className }: { count: number; className?: string }) {
  if (count <= 0) return null;
  return (
    <span
      className={cx(
        'min-w-5 rounded-full bg-destructive px-1.5 py-px text-center text-[0.65rem] leading-4 font-semibold text-destructive-foreground tabular-nums',
        className,
      )}
    >
      {countLabel(count)}
    </span>
  );
}
