/**
 * The dictionaries in memory. English is part of the first screen; Chichewa is fetched
 * the first time it is chosen (or at start when it is the stored choice).
 */
import en from './en.json';
import type { Locale } from './locale';

export type Dictionary = Readonly<Record<string, Readonly<Record<string, string>>>>;

const loaded: Partial<Record<Locale, Dictionary>> = { en };
const loading: Partial<Record<Locale, Promise<void>>> = {};

export const english: Dictionary = en;

/** The dictionary of `locale` if it is in memory. */
export function dictionaryOf(locale: Locale): Dictionary | undefined {
  return loaded[locale];
}

/**
 * Fetches the dictionary of `locale` once. A failed fetch (a till offline right after
 * an update) leaves English showing and lets the next call try again.
 */
export function loadDictionary(locale: Locale): Promise<void> {
  if (loaded[locale]) return Promise.resolve();
  loading[locale] ??= import('./ny.json').then(
    (module) => {
      loaded[locale] = module.default;
    },
    (error: unknown) => {
      delete loading[locale];
      console.error('tallo: the Chichewa texts could not be loaded', error);
    },
  );
  return loading[locale];
}
