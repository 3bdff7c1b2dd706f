import { useSyncExternalStore } from 'react';
import { getLocale, getTextsVersion, locales, setLocale, subscribeLocale } from './locale';
import { translate } from './translate';

// Rendering ahead of time has no stored choice to read, so it is always English.
const serverVersion = (): number => 0;

/** What a screen needs to show text; the screen redraws when the language or its texts change. */
export function useLocale() {
  useSyncExternalStore(subscribeLocale, getTextsVersion, serverVersion);
  return { t: translate, locale: getLocale(), setLocale, locales };
}
