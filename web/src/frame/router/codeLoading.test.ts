// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { guardedReload, isCodeLoadingFailure, reloadNow } from './codeLoading';
import { stocktakeSearch, storesSearch } from './search';

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  sessionStorage.clear();
});

describe('isCodeLoadingFailure', () => {
  it.each([
    ['Failed to fetch dynamically imported module: /assets/x.js', true],
    ['Importing a module script failed.', true],
    ['ChunkLoadError', true],
    ['loading CHUNK 42 FAILED.', true],
    ['Loading chunk failed', false],
    ['Cannot read properties of undefined', false],
  ])('%s → %s', (message, expected) => {
    expect(isCodeLoadingFailure(new Error(message))).toBe(expected);
  });

  it('recognises the error name too', () => {
    const error = new Error('Loading failed');
    error.name = 'ChunkLoadError';
    expect(isCodeLoadingFailure(error)).toBe(true);
  });
});

describe('guardedReload', () => {
  it('reloads once, then waits a minute before reloading again', () => {
    vi.useFakeTimers({ now: 1_000_000 });
    const reload = vi.fn();
    expect(guardedReload(reload)).toBe(true);
    expect(sessionStorage.getItem('tallo:stale-module-reload')).toBe('1000000');
    vi.setSystemTime(1_059_999);
    expect(guardedReload(reload)).toBe(false);
    vi.setSystemTime(1_060_000);
    expect(guardedReload(reload)).toBe(true);
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('reloads even when session storage refuses', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const reload = vi.fn();
    expect(guardedReload(reload)).toBe(true);
    expect(guardedReload(reload)).toBe(true);
  });

  it('a reload the user asks for is never refused', () => {
    const reload = vi.fn();
    guardedReload(reload);
    reloadNow(reload);
    expect(reload).toHaveBeenCalledTimes(2);
  });
});

describe('search parameters', () => {
  it.each([
    [{ export: 'abc' }, { export: 'abc' }],
    [{ export: '' }, {}],
    [{ export: 12 }, {}],
    [{ other: 'x' }, {}],
  ])('stock take %j keeps %j', (search, kept) => {
    expect(stocktakeSearch(search)).toEqual(kept);
  });

  it.each([
    [{ add: 1 }, { add: 1 }],
    [{ add: '1' }, { add: 1 }],
    [{ add: 2 }, {}],
    [{ add: 'yes' }, {}],
    [{ add: true }, {}],
    [{}, {}],
  ])('stores %j keeps %j', (search, kept) => {
    expect(storesSearch(search)).toEqual(kept);
  });
});
