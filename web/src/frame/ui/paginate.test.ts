import { describe, expect, it } from 'vitest';
import { paginate } from './paginate';

const rows = (count: number) => Array.from({ length: count }, (_, index) => index);

describe('paginate', () => {
  it.each([
    [0, 0, { pageCount: 1, page: 0, rows: [] }],
    [25, 7, { pageCount: 3, page: 2, rows: [20, 21, 22, 23, 24] }],
    [25, 1, { pageCount: 3, page: 1, rows: rows(20).slice(10) }],
    [10, 1, { pageCount: 1, page: 0, rows: rows(10) }],
    [11, 1, { pageCount: 2, page: 1, rows: [10] }],
    [30, -3, { pageCount: 3, page: 0, rows: rows(10) }],
    [30, Number.NaN, { pageCount: 3, page: 0, rows: rows(10) }],
    [30, 1.7, { pageCount: 3, page: 1, rows: rows(20).slice(10) }],
  ])('%d rows, page %d', (count, page, expected) => {
    expect(paginate(rows(count), page)).toEqual(expected);
  });
});
