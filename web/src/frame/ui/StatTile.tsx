import type { ReactNode } from 'react';
import { captionClass, cardClass, cx } from './styles';

type TileProps = { label: ReactNode; value: ReactNode; hint?: ReactNode; className?: string };

export function StatTile({ label, value, hint, className }: TileProps) {
  return (
    <div className={cx(cardClass, 'min-w-0 p-4', className)}>
      <p className={captionClass}>{label}</p>
      <p className="mt-1 truncate font-hero text-2xl font-semibold text-foreground tabular-nums">
        {value}
      </p>
      {hint && <p className="mt-1 truncate text-xs text-muted-foreground">{hint}</p>}
    </div>
  );
}

/** As many columns of at least 180 pixels as the width allows. */
export function StatGrid({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cx('grid grid-cols-[repeat(auto-fit,minmax(180px,1fr))] gap-3', className)}>
      {children}
    </div>
  );
}
