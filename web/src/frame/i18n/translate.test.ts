import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { localeReady, setLocale } from './locale';
import { isTextKey, translate, type TextKey } from './translate';

// A partial Chichewa dictionary, so the English fallback has something to fall back from.
vi.mock('./ny.json', () => ({
  default: {
    common: { save: 'Sungani' },
    till: { itemsCount: '{count} zinthu', itemsCount_one: '{count} chinthu' },
    validate: { required: '{label}: lembani {label}' },
  },
}));

let consoleError: MockInstance<typeof console.error>;
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  setLocale('en');
  consoleError.mockRestore();
});

describe('translate', () => {
  it.each<
    [string, TextKey, Record<string, string | number | null | undefined> | undefined, string]
  >([
    ['singular for count 1', 'till.itemsCount', { count: 1 }, '1 item'],
    ['singular for count 1.0', 'till.itemsCount', { count: 1.0 }, '1 item'],
    ['singular for the text "1"', 'till.itemsCount', { count: '1' }, '1 item'],
    ['general form for 0', 'till.itemsCount', { count: 0 }, '0 items'],
    ['general form for 2', 'till.itemsCount', { count: 2 }, '2 items'],
    ['general form for "1.5"', 'till.itemsCount', { count: '1.5' }, '1.5 items'],
    ['general form where no singular exists', 'pin.attemptsLeft', { count: 1 }, '1 attempts left'],
    ['absent placeholder stays', 'validate.required', {}, '{label} is required'],
    [
      'undefined value stays a placeholder',
      'validate.required',
      { label: undefined },
      '{label} is required',
    ],
    ['empty value replaces', 'validate.required', { label: '' }, ' is required'],
    [
      'several placeholders',
      'common.showingRange',
      { from: 1, to: 10, total: 42 },
      'Showing 1–10 of 42',
    ],
    ['extra fields are ignored', 'common.save', { name: 'x' }, 'Save'],
    [
      'no parameters leave the text untouched',
      'validate.required',
      undefined,
      '{label} is required',
    ],
  ])('%s', (_, key, params, expected) => {
    expect(translate(key, params)).toBe(expected);
  });

  it('follows the current language and falls back to English for a missing text', async () => {
    setLocale('ny');
    await localeReady('ny');
    expect(translate('common.save')).toBe('Sungani');
    expect(translate('till.itemsCount', { count: 1 })).toBe('1 chinthu');
    expect(translate('till.itemsCount', { count: 3 })).toBe('3 zinthu');
    expect(translate('common.cancel')).toBe('Cancel');
    expect(consoleError).toHaveBeenCalledWith(expect.stringContaining('common.cancel'));
  });

  it('replaces a placeholder every time it occurs', async () => {
    setLocale('ny');
    await localeReady('ny');
    expect(translate('validate.required', { label: 'Dzina' })).toBe('Dzina: lembani Dzina');
  });

  it('shows the key itself when no dictionary has it, and says so once', () => {
    const key = 'till.noSuchText' as TextKey;
    expect(translate(key)).toBe('till.noSuchText');
    expect(translate(key, { count: 1 })).toBe('till.noSuchText');
    expect(translate('common' as TextKey)).toBe('common');
    expect(translate('common.save.deeper' as TextKey)).toBe('common.save.deeper');
    expect(consoleError.mock.calls.filter(([m]) => String(m).includes('noSuchText'))).toHaveLength(
      1,
    );
  });

  it('refuses unknown keys and named singular forms at compile time', () => {
    // @ts-expect-error a key the English dictionary lacks does not compile
    expect(translate('till.notAKey')).toBe('till.notAKey');
    // @ts-expect-error singular forms are chosen by count, never named
    expect(translate('till.itemsCount_one')).toBe('{count} item');
  });

  it('tells run-time keys that name a text from those that do not', () => {
    expect(isTextKey('reason.p_damage')).toBe(true);
    expect(isTextKey('reason.unknown_code')).toBe(false);
    expect(isTextKey('till.itemsCount_one')).toBe(false);
    expect(isTextKey('constructor')).toBe(false);
  });
});
