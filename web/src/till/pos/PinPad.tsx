import { Delete } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { cx } from '../../frame/ui/styles';
import { PIN_MIN } from './pinEntry';

type Props = {
  length: number;
  failed: boolean;
  disabled: boolean;
  onDigit: (digit: string) => void;
  onDelete: () => void;
};

const KEYS = ['1', '2', '3', '4', '5', '6', '7', '8', '9'];
const keyBase =
  'flex h-16 cursor-pointer items-center justify-center rounded-2xl text-2xl font-semibold transition-colors select-none hover:bg-muted active:bg-muted focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring disabled:cursor-not-allowed disabled:opacity-50';
const keyClass = cx(keyBase, 'bg-card text-foreground shadow-sm ring-1 ring-border');

/** The row of dots and the number keys. */
export function PinPad({ length, failed, disabled, onDigit, onDelete }: Props) {
  const { t } = useLocale();
  const dots = Math.max(PIN_MIN, length);
  return (
    <div className="grid w-full max-w-72 justify-items-center gap-8">
      <div className={cx('flex gap-3', failed && 'animate-pulse')} aria-hidden>
        {Array.from({ length: dots }, (_, i) => (
          <span
            key={i}
            data-filled={i < length}
            className={cx(
              'size-4 rounded-full border-2',
              failed ? 'border-destructive' : 'border-foreground/50',
              i < length && (failed ? 'bg-destructive' : 'border-foreground bg-foreground'),
            )}
          />
        ))}
      </div>
      <div className="grid w-full grid-cols-3 gap-3">
        {KEYS.map((digit) => (
          <button
            key={digit}
            type="button"
            className={keyClass}
            disabled={disabled}
            onClick={() => onDigit(digit)}
          >
            {digit}
          </button>
        ))}
        <span />
        <button type="button" className={keyClass} disabled={disabled} onClick={() => onDigit('0')}>
          0
        </button>
        <button
          type="button"
          className={cx(keyBase, 'text-muted-foreground')}
          disabled={disabled}
          aria-label={t('till.keyDelete')}
          onClick={onDelete}
        >
          <Delete className="size-6" aria-hidden />
        </button>
      </div>
    </div>
  );
}
