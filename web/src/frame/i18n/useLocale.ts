import { useSyncExternalStore } from 'react';
import { getLocale, locales, setLocale, subscribeLocale, type Locale } from './locale';
import { translate } from './translate';

// Rendering ahead of time has no stored choice to read, so it is always English.
const serverLocale = (): Locale => 'en';

/** What a screen needs to show text; reading `locale` redraws the screen when it changes. */
export function useLocale() {
  const locale = useSyncExternalStore(subscribeLocale, getLocale, serverLocale);
  return { t: translate, locale, setLocale, locales };
}
