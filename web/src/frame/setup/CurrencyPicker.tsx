import { useState } from 'react';
import { useLocale } from '../i18n/useLocale';
import { Select } from '../ui/Select';
import { cx, inputClass } from '../ui/styles';
import { isListedCurrency, LISTED_CURRENCIES, typedCurrency } from './currencies';

const OTHER = 'other';

type Props = {
  value: string;
  onChange: (code: string) => void;
  disabled?: boolean;
  id?: string;
  'aria-label'?: string;
};

/** The ten usual currencies, or any code of up to four capital letters typed by hand. */
export function CurrencyPicker({ value, onChange, disabled, id, ...aria }: Props) {
  const { t } = useLocale();
  const [other, setOther] = useState(() => !isListedCurrency(value));
  const options = [
    ...LISTED_CURRENCIES.map((code) => ({ value: code as string, label: code })),
    { value: OTHER, label: t('biz.currencyOther') },
  ];
  const choose = (next: string) => {
    if (next === OTHER) {
      setOther(true);
      return;
    }
    setOther(false);
    onChange(next);
  };
  return (
    <div className="flex min-w-0 gap-2">
      <Select
        id={id}
        aria-label={aria['aria-label']}
        value={other ? OTHER : value}
        onChange={choose}
        options={options}
        disabled={disabled}
      />
      {other && (
        <input
          className={cx(inputClass, 'w-24 shrink-0 uppercase')}
          value={value}
          placeholder="MWK"
          maxLength={4}
          autoCapitalize="characters"
          spellCheck={false}
          disabled={disabled}
          aria-label={t('biz.currencyOther')}
          onChange={(event) => onChange(typedCurrency(event.target.value))}
        />
      )}
    </div>
  );
}
