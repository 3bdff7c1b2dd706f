import { MINUS } from './money';

type Props = {
  /** An amount already written by `formatMoney`. */
  value: string;
  className?: string;
};

/** Draws the currency symbol at half size so the figure itself carries the weight. */
export function MoneyText({ value, className }: Props) {
  const start = value.search(new RegExp(`[0-9${MINUS}]`));
  if (start <= 0) return <span className={className}>{value}</span>;
  return (
    <span className={className}>
      <span className="mr-[0.08em] align-baseline text-[0.5em] font-bold text-muted-foreground">
        {value.slice(0, start)}
      </span>
      {value.slice(start)}
    </span>
  );
}
