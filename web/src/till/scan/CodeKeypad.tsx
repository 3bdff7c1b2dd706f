import { useState } from 'react';
import { Delete } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, cardClass, cx } from '../../frame/ui/styles';
import { customAmount, pressDigit } from './keypad';

type Props = {
  /** Answers whether an item was added; only then does the display clear. */
  onAddCode: (code: string) => Promise<boolean>;
  /** Present only for staff who keep stock. */
  onCustomAmount?: (amount: string) => void;
};

const ROWS = [
  ['7', '8', '9'],
  ['4', '5', '6'],
  ['1', '2', '3'],
];

const keyClass =
  'flex h-14 cursor-pointer items-center justify-center rounded-lg border border-border bg-card text-xl font-semibold tabular-nums text-foreground transition-colors hover:bg-muted active:bg-muted focus-visible:outline-2 focus-visible:outline-ring';

export function CodeKeypad({ onAddCode, onCustomAmount }: Props) {
  const { t } = useLocale();
  const [display, setDisplay] = useState('');
  const [adding, setAdding] = useState(false);
  const press = (digit: string) => setDisplay((shown) => pressDigit(shown, digit));
  const code = display.trim();

  const addItem = async () => {
    if (!code || adding) return;
    setAdding(true);
    try {
      if (await onAddCode(code)) setDisplay('');
    } finally {
      setAdding(false);
    }
  };

  return (
    <div className={cx(cardClass, 'mx-auto grid w-full max-w-sm gap-4 p-4')}>
      <div>
        <p className="text-xs font-medium tracking-wide text-muted-foreground uppercase">
          {t('till.keypadCode')}
        </p>
        <output
          aria-label={t('till.keypadCode')}
          className={cx(
            'mt-1 block h-12 truncate rounded-lg bg-muted px-3 text-right text-3xl leading-[3rem] font-semibold tabular-nums',
            display ? 'text-foreground' : 'text-muted-foreground/60',
          )}
        >
          {display || '0'}
        </output>
      </div>
      <div className="grid grid-cols-3 gap-2">
        {ROWS.flat().map((digit) => (
          <button key={digit} type="button" className={keyClass} onClick={() => press(digit)}>
            {digit}
          </button>
        ))}
        <button type="button" className={cx(keyClass, 'text-sm')} onClick={() => setDisplay('')}>
          {t('till.keyClear')}
        </button>
        <button type="button" className={keyClass} onClick={() => press('0')}>
          0
        </button>
        <button
          type="button"
          className={keyClass}
          aria-label={t('till.keyDelete')}
          onClick={() => setDisplay((shown) => shown.slice(0, -1))}
        >
          <Delete className="size-5" aria-hidden />
        </button>
      </div>
      <button
        type="button"
        className={cx(buttonClass('primary'), 'h-12')}
        disabled={!code || adding}
        onClick={() => void addItem()}
      >
        {t('till.keypadAddItem')}
      </button>
      {onCustomAmount && (
        <button
          type="button"
          className={buttonClass('outline')}
          disabled={customAmount(display) === null}
          onClick={() => onCustomAmount(code)}
        >
          {t('till.keypadCustom')}
        </button>
      )}
      <p className="text-center text-xs text-muted-foreground">{t('till.keypadHint')}</p>
    </div>
  );
}
