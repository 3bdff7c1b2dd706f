/** Rows a page in every client-side paged list. */
export const PAGE_SIZE = 10;

export type Paged<T> = { pageCount: number; page: number; rows: T[] };

/** One page of rows; a page out of range is clamped to the nearest page that exists. */
export function paginate<T>(rows: readonly T[], page: number): Paged<T> {
  const pageCount = Math.max(1, Math.ceil(rows.length / PAGE_SIZE));
  const wanted = Number.isFinite(page) ? Math.trunc(page) : 0;
  const clamped = Math.min(Math.max(wanted, 0), pageCount - 1);
  return {
    pageCount,
    page: clamped,
    rows: rows.slice(clamped * PAGE_SIZE, (clamped + 1) * PAGE_SIZE),
  };
}
