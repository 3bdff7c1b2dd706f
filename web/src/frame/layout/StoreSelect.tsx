import { usePos } from '../../till/pos/usePos';
import { useLocale } from '../i18n/useLocale';
import { Select } from '../ui/Select';

/** The narrow header's store chooser, filling the space it is given. */
export function StoreSelect({ className }: { className?: string }) {
  const { t } = useLocale();
  const { stores, store, setStoreId, staff } = usePos();
  return (
    <Select
      value={store?.id ?? ''}
      onChange={setStoreId}
      options={stores.map((option) => ({ value: option.id, label: option.name }))}
      placeholder={t('nav.selectStore')}
      aria-label={t('nav.stores')}
      disabled={Boolean(staff?.store_id)}
      className={className}
    />
  );
}
