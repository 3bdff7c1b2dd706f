import { PackageSearch } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { EmptyState } from '../../frame/ui/EmptyState';
import { useOnce } from '../../frame/ui/useOnce';
import { buttonClass, cardClass, cx } from '../../frame/ui/styles';
import type { Item } from '../items/types';
import { effectivePrice } from './cart';
import { ItemTile } from './ItemTile';
import { BROWSE_LIMIT } from './search';
import type { Catalogue } from './useCatalogue';

type Props = {
  catalogue: Catalogue;
  recent: Item[];
  approval: boolean;
  money: (amount: number) => string;
  onAdd: (item: Item) => void;
};

const RETRY_PAUSE_MS = 3000;
const gridClass = 'grid grid-cols-2 gap-3 sm:grid-cols-3 xl:grid-cols-4';

export function CatalogueResults({ catalogue, recent, approval, money, onAdd }: Props) {
  const { t } = useLocale();
  const { search, results, pricing, stock, active, text, collectionId } = catalogue;
  const retry = useOnce(() => search.refetch(), RETRY_PAUSE_MS);

  const tiles = (items: Item[]) => (
    <div className={gridClass}>
      {items.map((item) => (
        <ItemTile
          key={item.id}
          item={item}
          price={effectivePrice(pricing, item)}
          qty={stock?.[item.id]}
          money={money}
          onAdd={onAdd}
        />
      ))}
    </div>
  );

  if (!active) {
    return (
      <div className="grid gap-5">
        {recent.length > 0 && (
          <section className="grid gap-3">
            <h2 className="text-sm font-semibold text-muted-foreground">{t('till.recent')}</h2>
            {tiles(recent)}
          </section>
        )}
        <div className={cx(cardClass, 'flex flex-col items-center gap-4 px-6 py-10 text-center')}>
          <p className="text-sm text-muted-foreground">
            {t(approval ? 'till.searchToStartInvoice' : 'till.searchToStart')}
          </p>
          <button
            type="button"
            className={buttonClass('outline')}
            onClick={() => catalogue.setBrowseAll(true)}
          >
            {t('till.showAll')}
          </button>
        </div>
      </div>
    );
  }
  if (search.isError && !search.isFetching) {
    return (
      <EmptyState
        title={t('errors.generic')}
        action={
          <button
            type="button"
            className={buttonClass('outline')}
            disabled={retry.running}
            onClick={() => void retry.run()}
          >
            {t('common.tryAgain')}
          </button>
        }
      />
    );
  }
  if (!search.data) {
    return <p className="py-10 text-center text-sm text-muted-foreground">{t('common.loading')}</p>;
  }
  if (results.length === 0) {
    return (
      <EmptyState
        icon={PackageSearch}
        title={t(text || collectionId ? 'till.noMatchingItems' : 'till.noItemsYet')}
      />
    );
  }
  return (
    <div className="grid gap-3" aria-busy={search.isFetching}>
      {tiles(results)}
      {!text && results.length === BROWSE_LIMIT && (
        <p className="text-center text-xs text-muted-foreground">
          {t('till.narrowHint', { count: BROWSE_LIMIT })}
        </p>
      )}
    </div>
  );
}
