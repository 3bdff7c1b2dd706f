import { cx } from '../ui/styles';

/** The Tallo mark: a teal tile with a receipt-like "T". */
export function Logo({ className, title = 'Tallo logo' }: { className?: string; title?: string }) {
  return (
    <svg
      viewBox="0 0 32 32"
      role="img"
      aria-label={title}
      className={cx('size-8 shrink-0', className)}
      xmlns="http://www.w3.org/2000/svg"
    >
      <rect width="32" height="32" rx="8" className="fill-primary" />
      <path d="M9 9.5h14v3.5h-5.25V23.5h-3.5V13H9z" fill="#fff" />
      <circle cx="22.5" cy="21.5" r="2" fill="#fff" opacity="0.85" />
    </svg>
  );
}
