/** Text lookup by key in the current language's dictionary. */
import type en from './en.json';
import { dictionaryOf, english, type Dictionary } from './dictionaries';
import { getLocale, type Locale } from './locale';

type English = typeof en;
type AnyKey = { [N in keyof English]: `${N & string}.${keyof English[N] & string}` }[keyof English];

/** Every key of the English dictionary; singular forms are picked by `count`, never named. */
export type TextKey = Exclude<AnyKey, `${string}_one`>;

export type TextParams = Readonly<
  Record<string, string | number | bigint | boolean | null | undefined>
>;

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;
const reported = new Set<string>();

function walk(dictionary: Dictionary | undefined, key: string): string | undefined {
  let node: unknown = dictionary;
  for (const part of key.split('.')) {
    if (typeof node !== 'object' || node === null || !Object.hasOwn(node, part)) return undefined;
    node = (node as Record<string, unknown>)[part];
  }
  return typeof node === 'string' ? node : undefined;
}

function resolve(locale: Locale, key: string): string | undefined {
  return walk(dictionaryOf(locale), key) ?? walk(english, key);
}

function reportMissing(locale: Locale, key: string, inEnglish: boolean): void {
  if (!import.meta.env.DEV) return;
  const id = `${locale}:${key}`;
  if (reported.has(id)) return;
  reported.add(id);
  console.error(
    inEnglish
      ? `tallo: text "${key}" is missing in "${locale}", showing English`
      : `tallo: text "${key}" is missing in every dictionary`,
  );
}

function interpolate(text: string, params: TextParams): string {
  return text.replace(PLACEHOLDER, (whole, name: string) => {
    // Only values actually given replace a placeholder, so a forgotten one stays visible.
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === undefined || value === null ? whole : String(value);
  });
}

/** Whether a key built at run time (a status or reason code, say) names a text. */
export function isTextKey(key: string): key is TextKey {
  return !key.endsWith('_one') && walk(english, key) !== undefined;
}

/**
 * The text of `key` in the current language, English where that language lacks it, the key
 * itself where both do. A `count` of exactly 1 picks the key's singular form when it has one.
 */
export function translate(key: TextKey, params?: TextParams): string {
  const locale = getLocale();
  let text: string | undefined;
  if (params !== undefined && Number(params.count) === 1) text = resolve(locale, `${key}_one`);
  if (text === undefined) {
    text = resolve(locale, key);
    // A language still being fetched is not missing anything yet.
    const dictionary = dictionaryOf(locale);
    if (text === undefined || (dictionary && walk(dictionary, key) === undefined)) {
      reportMissing(locale, key, text !== undefined);
    }
  }
  if (text === undefined) text = key;
  return params === undefined ? text : interpolate(text, params);
}
