import { ToggleGroup } from 'radix-ui';
import type { LucideIcon } from 'lucide-react';
import { cx } from './styles';

export type Segment<T extends string> = { value: T; label: string; icon?: LucideIcon };

type Props<T extends string> = {
  value: T;
  onChange: (value: T) => void;
  /** Values must not be empty: an empty value means "none chosen" to the primitive. */
  options: readonly Segment<T>[];
  size?: 'md' | 'sm';
  disabled?: boolean;
  'aria-label': string;
  className?: string;
};

/** One choice among a few, as a row of buttons that behaves as a radio group. */
export function SegmentedControl<T extends string>({
  value,
  onChange,
  options,
  size = 'md',
  disabled,
  className,
  ...aria
}: Props<T>) {
  const choose = (next: string) => {
    // Pressing the chosen segment again would clear the choice; a segmented control keeps it.
    const option = options.find((candidate) => candidate.value === next);
    if (option) onChange(option.value);
  };
  return (
    <ToggleGroup.Root
      type="single"
      value={value}
      onValueChange={choose}
      disabled={disabled}
      aria-label={aria['aria-label']}
      className={cx(
        'inline-flex w-fit max-w-full items-center gap-1 overflow-x-auto rounded-lg bg-muted p-1',
        className,
      )}
    >
      {options.map(({ value: optionValue, label, icon: Icon }) => (
        <ToggleGroup.Item
          key={optionValue}
          value={optionValue}
          className={cx(
            'inline-flex cursor-pointer items-center justify-center gap-1.5 rounded-md font-medium whitespace-nowrap text-muted-foreground transition-colors hover:text-foreground focus-visible:outline-2 focus-visible:outline-offset-1 focus-visible:outline-ring disabled:pointer-events-none disabled:opacity-50 data-[state=on]:bg-card data-[state=on]:text-foreground data-[state=on]:shadow-sm',
            size === 'sm' ? 'h-7 px-2.5 text-xs' : 'h-9 px-3.5 text-sm',
          )}
        >
          {Icon && <Icon className={size === 'sm' ? 'size-3.5' : 'size-4'} aria-hidden />}
          {label}
        </ToggleGroup.Item>
      ))}
    </ToggleGroup.Root>
  );
}
