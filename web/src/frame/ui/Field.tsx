import type { ReactNode } from 'react';
import { captionClass, cx } from './styles';

type Props = { label: ReactNode; children: ReactNode; className?: string };

/** A small capitalised label above its control; the label names the control it wraps. */
export function Field({ label, children, className }: Props) {
  return (
    <label className={cx('grid min-w-0 gap-1.5', className)}>
      <span className={captionClass}>{label}</span>
      {children}
    </label>
  );
}
