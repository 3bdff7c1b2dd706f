/** The interface language: one per device, kept in local storage and a cookie. */
import { dictionaryOf, loadDictionary } from './dictionaries';

export const locales = ['en', 'ny'] as const;
export type Locale = (typeof locales)[number];

const STORAGE_KEY = 'tallo-locale';
const COOKIE_ATTRIBUTES = ';path=/;max-age=31536000;samesite=lax';
const COOKIE_PATTERN = /(?:^|;\s*)tallo-locale=([^;]*)/;

let current: Locale = 'en';
// Changes with every language change and every dictionary arrival, so screens redraw
// for both.
let textsVersion = 0;
const listeners = new Set<() => void>();

export function isLocale(value: unknown): value is Locale {
  return value === 'en' || value === 'ny';
}

function hasDocument(): boolean {
  return typeof document !== 'undefined';
}

export function getLocale(): Locale {
  return current;
}

function readCookie(): string | null {
  const match = COOKIE_PATTERN.exec(document.cookie);
  if (!match) return null;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return match[1];
  }
}

function readStorage(): string | null {
  try {
    return window.localStorage.getItem(STORAGE_KEY);
  } catch {
    return null;
  }
}

/** The stored choice: the cookie wins over local storage; anything unknown means English. */
export function readStoredLocale(): Locale {
  if (!hasDocument()) return 'en';
  const value = readCookie() ?? readStorage();
  return isLocale(value) ? value : 'en';
}

function applyToDocument(code: Locale): void {
  document.documentElement.lang = code;
}

/** Changes the language of every mounted screen; unknown codes are ignored. */
export function setLocale(code: string): void {
  if (!isLocale(code)) return;
  current = code;
  if (hasDocument()) {
    try {
      window.localStorage.setItem(STORAGE_KEY, code);
    } catch {
      // A full or blocked storage still leaves the cookie and the screen in the new language.
    }
    document.cookie = `${STORAGE_KEY}=${code}${COOKIE_ATTRIBUTES}`;
    applyToDocument(code);
  }
  tell();
  // Until its dictionary arrives the screens show English; they redraw once it has.
  if (!dictionaryOf(code)) {
    void loadDictionary(code).then(() => {
      if (current === code) tell();
    });
  }
}

function tell(): void {
  textsVersion += 1;
  // A copy, so a listener that unsubscribes while being told does not disturb the others.
  for (const listener of [...listeners]) listener();
}

/** A number that changes whenever the texts on screen should change. */
export function getTextsVersion(): number {
  return textsVersion;
}

/** Settles once the texts of `code` are in memory (or could not be fetched). */
export function localeReady(code: Locale = current): Promise<void> {
  return loadDictionary(code);
}

/** Applies the stored choice; the application root calls it once when it mounts. */
export function syncLocale(): Locale {
  const stored = readStoredLocale();
  if (stored === current) {
    if (hasDocument()) applyToDocument(stored);
  } else {
    setLocale(stored);
  }
  return stored;
}

/** Listeners are told in the order they subscribed; the result removes the listener. */
export function subscribeLocale(listener: () => void): () => void {
  // Wrapped so the same function subscribed twice is told twice and removed once per call.
  const entry = () => listener();
  listeners.add(entry);
  return () => {
    listeners.delete(entry);
  };
}

/** The names of the languages as the account menu offers them. */
export const localeNames: Readonly<Record<Locale, string>> = { en: 'English', ny: 'Chichewa' };
