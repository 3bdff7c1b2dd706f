/** Joins class names, skipping the ones a condition switched off. */
export function cx(...parts: (string | false | null | undefined)[]): string {
  return parts.filter(Boolean).join(' ');
}

export type ButtonVariant = 'primary' | 'outline' | 'destructive' | 'ghost' | 'dark';
export type ButtonSize = 'sm' | 'md' | 'icon';

const buttonBase =
  'inline-flex shrink-0 cursor-pointer items-center justify-center gap-2 rounded-lg font-medium whitespace-nowrap transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring disabled:pointer-events-none disabled:opacity-50 [&_svg]:size-4 [&_svg]:shrink-0';

const buttonVariants: Record<ButtonVariant, string> = {
  primary: 'bg-primary text-primary-foreground hover:bg-primary/90',
  outline: 'border border-border bg-card text-foreground hover:bg-muted',
  destructive: 'bg-destructive text-destructive-foreground hover:bg-destructive/90',
  ghost: 'text-foreground hover:bg-muted',
  dark: 'bg-foreground text-background hover:bg-foreground/90',
};

const buttonSizes: Record<ButtonSize, string> = {
  sm: 'h-8 px-3 text-sm',
  md: 'h-10 px-4 text-sm',
  icon: 'size-9',
};

/** The look of every button, for `<button>` and for links that act as buttons. */
export function buttonClass(variant: ButtonVariant = 'primary', size: ButtonSize = 'md'): string {
  return cx(buttonBase, buttonVariants[variant], buttonSizes[size]);
}

export const inputClass =
  'h-10 w-full min-w-0 rounded-lg border border-input bg-card px-3 text-sm text-foreground placeholder:text-muted-foreground focus-visible:border-ring focus-visible:outline-2 focus-visible:outline-offset-0 focus-visible:outline-ring/40 disabled:cursor-not-allowed disabled:opacity-50 aria-invalid:border-destructive';

export const cardClass = 'rounded-lg border border-border bg-card text-card-foreground';

/** Small capitalised labels: stat tiles, fields, table headers. */
export const captionClass = 'text-xs font-medium tracking-wide text-muted-foreground uppercase';

// Tables: equal-width digits, a header that stays while the body scrolls, rows lit under the
// pointer.
export const tableClass = 'w-full border-collapse text-sm tabular-nums';
export const tableHeadClass =
  'sticky top-0 z-10 bg-card text-left text-xs font-medium tracking-wide text-muted-foreground uppercase [&_th]:border-b [&_th]:border-border [&_th]:px-3 [&_th]:py-2';
export const tableRowClass =
  'border-b border-border last:border-b-0 hover:bg-muted/60 [&>td]:px-3 [&>td]:py-2.5';
