// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type LocaleModule = typeof import('./locale');

// Every page load starts in English; a fresh module copy gives each case that start.
async function freshLocale(): Promise<LocaleModule> {
  vi.resetModules();
  return import('./locale');
}

function clearCookies(): void {
  for (const name of ['tallo-locale', 'xtallo-locale', 'theme']) {
    document.cookie = `${name}=; path=/; max-age=0`;
  }
}

beforeEach(() => {
  localStorage.clear();
  clearCookies();
  document.documentElement.removeAttribute('lang');
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('syncLocale', () => {
  it.each<[string, string[], string | null, 'en' | 'ny']>([
    ['nothing stored', [], null, 'en'],
    ['storage alone', [], 'ny', 'ny'],
    ['cookie alone', ['tallo-locale=ny'], null, 'ny'],
    ['cookie wins over storage', ['tallo-locale=ny'], 'en', 'ny'],
    ['cookie wins even when English', ['tallo-locale=en'], 'ny', 'en'],
    ['an unknown cookie value is English, storage unread', ['tallo-locale=fr'], 'ny', 'en'],
    ['an unknown stored value is English', [], 'fr', 'en'],
    ['a URL-encoded cookie', ['tallo-locale=%6Ey'], null, 'ny'],
    ['the cookie after another one', ['theme=dark', 'tallo-locale=ny'], null, 'ny'],
    ['a cookie whose name only ends alike', ['xtallo-locale=ny'], null, 'en'],
    ['letter case counts', [], 'NY', 'en'],
  ])('%s', async (_, cookies, stored, expected) => {
    for (const cookie of cookies) document.cookie = `${cookie}; path=/`;
    if (stored !== null) localStorage.setItem('tallo-locale', stored);
    const { syncLocale, getLocale } = await freshLocale();
    expect(syncLocale()).toBe(expected);
    expect(getLocale()).toBe(expected);
    expect(document.documentElement.lang).toBe(expected);
  });

  it('writes nothing back when the stored choice is unknown', async () => {
    localStorage.setItem('tallo-locale', 'fr');
    const { syncLocale, subscribeLocale } = await freshLocale();
    const listener = vi.fn();
    subscribeLocale(listener);
    syncLocale();
    expect(localStorage.getItem('tallo-locale')).toBe('fr');
    expect(document.cookie).not.toContain('tallo-locale');
    expect(listener).not.toHaveBeenCalled();
  });

  it('applies and renews a stored Chichewa choice, telling listeners', async () => {
    localStorage.setItem('tallo-locale', 'ny');
    const { syncLocale, subscribeLocale } = await freshLocale();
    const listener = vi.fn();
    subscribeLocale(listener);
    syncLocale();
    expect(listener).toHaveBeenCalledOnce();
    expect(document.cookie).toContain('tallo-locale=ny');
  });

  it('falls back to the cookie, then English, when storage throws', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    let locale = await freshLocale();
    expect(locale.syncLocale()).toBe('en');
    document.cookie = 'tallo-locale=ny; path=/';
    locale = await freshLocale();
    expect(locale.syncLocale()).toBe('ny');
  });
});

describe('setLocale', () => {
  it('writes storage, a year-long cookie and the language attribute, then tells listeners in order', async () => {
    const { setLocale, getLocale, subscribeLocale } = await freshLocale();
    const cookieWrites = vi.spyOn(document, 'cookie', 'set');
    const calls: string[] = [];
    subscribeLocale(() => calls.push(`first:${getLocale()}`));
    const unsubscribe = subscribeLocale(() => calls.push(`second:${getLocale()}`));
    subscribeLocale(() => calls.push(`third:${getLocale()}`));

    setLocale('ny');
    expect(localStorage.getItem('tallo-locale')).toBe('ny');
    expect(cookieWrites).toHaveBeenCalledWith(
      'tallo-locale=ny;path=/;max-age=31536000;samesite=lax',
    );
    expect(document.documentElement.lang).toBe('ny');
    expect(calls).toEqual(['first:ny', 'second:ny', 'third:ny']);

    unsubscribe();
    setLocale('en');
    expect(calls.slice(3)).toEqual(['first:en', 'third:en']);
  });

  it.each(['fr', 'NY', '', 'en-GB'])('ignores the code %j', async (code) => {
    const { setLocale, getLocale, subscribeLocale } = await freshLocale();
    const listener = vi.fn();
    subscribeLocale(listener);
    setLocale(code);
    expect(getLocale()).toBe('en');
    expect(listener).not.toHaveBeenCalled();
    expect(localStorage.getItem('tallo-locale')).toBeNull();
  });

  it('still changes the cookie and the screen when storage refuses the write', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const { setLocale, getLocale } = await freshLocale();
    setLocale('ny');
    expect(getLocale()).toBe('ny');
    expect(document.cookie).toContain('tallo-locale=ny');
    expect(document.documentElement.lang).toBe('ny');
  });

  it('survives a reload through the stored choice', async () => {
    (await freshLocale()).setLocale('ny');
    const reloaded = await freshLocale();
    expect(reloaded.getLocale()).toBe('en');
    expect(reloaded.syncLocale()).toBe('ny');
  });
});
