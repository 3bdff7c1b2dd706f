import { forwardRef } from 'react';
import { Camera, Grid2x2, Keyboard, Search } from 'lucide-react';
import { useLocale } from '../../frame/i18n/useLocale';
import { SegmentedControl } from '../../frame/ui/SegmentedControl';
import { buttonClass, inputClass, cx } from '../../frame/ui/styles';
import type { Catalogue as CatalogueState } from './useCatalogue';

export type CatalogueMode = 'items' | 'keypad';

type Props = {
  catalogue: CatalogueState;
  mode: CatalogueMode;
  onMode: (mode: CatalogueMode) => void;
  /** Shown only where the web view can scan with its camera. */
  onCamera?: () => void;
};

/** The search box, the mode switch, the camera button and the collection chips. */
export const CatalogueBar = forwardRef<HTMLInputElement, Props>(function CatalogueBar(
  { catalogue, mode, onMode, onCamera },
  searchRef,
) {
  const { t } = useLocale();
  const { collections, collectionId, browseAll } = catalogue;
  return (
    <div className="grid gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <div className="relative min-w-0 flex-1 basis-64">
          <Search
            className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground"
            aria-hidden
          />
          <input
            ref={searchRef}
            type="search"
            className={cx(inputClass, 'h-11 pl-9 text-base')}
            aria-label={t('till.searchLabel')}
            placeholder={t('till.searchPlaceholder')}
            value={catalogue.typed}
            autoComplete="off"
            onChange={(event) => catalogue.type(event.target.value)}
          />
        </div>
        <SegmentedControl
          aria-label={t('till.catalogMode')}
          value={mode}
          onChange={onMode}
          options={[
            { value: 'items', label: t('till.modeLibrary'), icon: Grid2x2 },
            { value: 'keypad', label: t('till.modeKeypad'), icon: Keyboard },
          ]}
        />
        {onCamera && (
          <button
            type="button"
            className={buttonClass('outline', 'icon')}
            aria-label={t('till.scanCameraAria')}
            title={t('till.scanCameraTitle')}
            onClick={onCamera}
          >
            <Camera aria-hidden />
          </button>
        )}
      </div>
      {mode === 'items' && collections.length > 0 && (
        <div className="flex gap-2 overflow-x-auto pb-1">
          <Chip active={browseAll && !collectionId} onClick={catalogue.pressAll}>
            {t('till.all')}
          </Chip>
          {collections.map((collection) => (
            <Chip
              key={collection.id}
              active={collection.id === collectionId}
              onClick={() => catalogue.pressCollection(collection.id)}
            >
              {collection.name}
            </Chip>
          ))}
        </div>
      )}
    </div>
  );
});

function Chip({
  active,
  onClick,
  children,
}: {
  active: boolean;
  onClick: () => void;
  children: React.ReactNode;
}) {
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={onClick}
      className={cx(
        'h-8 shrink-0 cursor-pointer rounded-full border px-3.5 text-sm font-medium whitespace-nowrap transition-colors',
        active
          ? 'border-foreground bg-foreground text-background'
          : 'border-border bg-card text-foreground hover:bg-muted',
      )}
    >
      {children}
    </button>
  );
}
