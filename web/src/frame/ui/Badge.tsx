import type { ReactNode } from 'react';
import { cx } from './styles';

export type BadgeTone = 'success' | 'warning' | 'destructive' | 'muted' | 'neutral';

const tones: Record<BadgeTone, string> = {
  success: 'bg-success/12 text-success',
  warning: 'bg-warning/25 text-warning-foreground',
  destructive: 'bg-destructive/12 text-destructive',
  muted: 'bg-muted text-muted-foreground',
  neutral: 'border border-border bg-card text-foreground',
};

type Props = { tone?: BadgeTone; className?: string; children: ReactNode };

export function Badge({ tone = 'neutral', className, children }: Props) {
  return (
    <span
      className={cx(
        'inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap',
        tones[tone],
        className,
      )}
    >
      {children}
    </span>
  );
}
