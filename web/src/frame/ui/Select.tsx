import { Select as Radix } from 'radix-ui';
import { Check, ChevronDown } from 'lucide-react';
import { cx, inputClass } from './styles';

export type SelectOption<T extends string> = { value: T; label: string };

type Props<T extends string> = {
  value: T;
  onChange: (value: T) => void;
  options: readonly SelectOption<T>[];
  placeholder?: string;
  disabled?: boolean;
  /** Needed when no `Field` names the control. */
  'aria-label'?: string;
  id?: string;
  className?: string;
};

// The primitive reserves the empty value for "nothing chosen"; an option that really is empty
// (an "all" choice, say) travels under this stand-in instead.
const EMPTY = '\u0000empty';
const encode = (value: string) => (value === '' ? EMPTY : value);

export function Select<T extends string>({
  value,
  onChange,
  options,
  placeholder,
  disabled,
  id,
  className,
  ...aria
}: Props<T>) {
  const hasEmptyOption = options.some((option) => option.value === '');
  const current = value === '' && !hasEmptyOption ? '' : encode(value);
  const choose = (next: string) => {
    const option = options.find((candidate) => encode(candidate.value) === next);
    if (option) onChange(option.value);
  };
  return (
    <Radix.Root value={current} onValueChange={choose} disabled={disabled}>
      <Radix.Trigger
        id={id}
        aria-label={aria['aria-label']}
        className={cx(
          inputClass,
          'flex cursor-pointer items-center justify-between gap-2 text-left data-[placeholder]:text-muted-foreground',
          className,
        )}
      >
        <span className="truncate">
          <Radix.Value placeholder={placeholder} />
        </span>
        <Radix.Icon asChild>
          <ChevronDown className="size-4 shrink-0 text-muted-foreground" aria-hidden />
        </Radix.Icon>
      </Radix.Trigger>
      <Radix.Portal>
        <Radix.Content
          position="popper"
          sideOffset={4}
          className="z-50 max-h-(--radix-select-content-available-height) min-w-(--radix-select-trigger-width) overflow-hidden rounded-lg border border-border bg-popover text-popover-foreground shadow-lg"
        >
          <Radix.Viewport className="p-1">
            {options.map((option) => (
              <Radix.Item
                key={option.value}
                value={encode(option.value)}
                className="relative flex cursor-pointer items-center rounded-md py-2 pr-8 pl-3 text-sm outline-none select-none data-[disabled]:opacity-50 data-[highlighted]:bg-muted"
              >
                <Radix.ItemText>{option.label}</Radix.ItemText>
                <Radix.ItemIndicator className="absolute right-2 inline-flex text-primary">
                  <Check className="size-4" aria-hidden />
                </Radix.ItemIndicator>
              </Radix.Item>
            ))}
          </Radix.Viewport>
        </Radix.Content>
      </Radix.Portal>
    </Radix.Root>
  );
}
