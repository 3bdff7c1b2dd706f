import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useLocale } from '../i18n/useLocale';
import { PAGE_SIZE } from './paginate';
import { buttonClass, cx } from './styles';

type Props = {
  /** Counted from 0. */
  page: number;
  pageCount: number;
  total: number;
  onPage: (page: number) => void;
  /** Rows a page; the client-side lists' 10 unless given. */
  pageSize?: number;
  className?: string;
};

/** The pager below a paged table; absent while everything fits on one page. */
export function Pager({ page, pageCount, total, onPage, pageSize, className }: Props) {
  const { t } = useLocale();
  if (pageCount < 2) return null;
  // Inferring the size from the total would misnumber every page whenever the last one is short.
  const size = pageSize ?? PAGE_SIZE;
  const from = page * size + 1;
  const to = Math.min(total, (page + 1) * size);
  const first = page <= 0;
  const last = page >= pageCount - 1;
  return (
    <div
      className={cx(
        'flex flex-wrap items-center justify-between gap-3 pt-3 text-sm text-muted-foreground tabular-nums',
        className,
      )}
    >
      <p aria-live="polite">{t('common.showingRange', { from, to, total })}</p>
      <div className="flex items-center gap-2">
        <button
          type="button"
          className={buttonClass('outline', 'sm')}
          disabled={first}
          onClick={() => onPage(page - 1)}
        >
          <ChevronLeft aria-hidden />
          {t('common.prev')}
        </button>
        <span className="min-w-12 text-center text-foreground">
          {page + 1} / {pageCount}
        </span>
        <button
          type="button"
          className={buttonClass('outline', 'sm')}
          disabled={last}
          onClick={() => onPage(page + 1)}
        >
          {t('common.next')}
          <ChevronRight aria-hidden />
        </button>
      </div>
    </div>
  );
}
