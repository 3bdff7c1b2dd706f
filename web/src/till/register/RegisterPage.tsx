import { useLocale } from '../../frame/i18n/useLocale';
import { EmptyState } from '../../frame/ui/EmptyState';
import { NoAccess } from '../../frame/ui/NoAccess';
import { CheckoutFlow } from '../checkout/CheckoutFlow';
import { usePos } from '../pos/usePos';
import { Register } from './Register';

/** The page at /app: selling needs `sell`, and a store to sell from. */
export function RegisterPage() {
  const { t } = useLocale();
  const { can, store } = usePos();
  if (!can(['sell'])) return <NoAccess />;
  if (!store) return <EmptyState title={t('till.addStoreFirst')} />;
  return <Register key={store.id} store={store} checkout={CheckoutFlow} />;
}
