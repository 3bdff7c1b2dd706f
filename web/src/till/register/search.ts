import { sameCode } from '../items/codes';
import type { Item } from '../items/types';

export const SEARCH_LIMIT = 24;
export const BROWSE_LIMIT = 48;
const MAX_SEARCH = 60;

/**
 * Search text as it is sent: the characters that would break the backend's filter list
 * become spaces, white space runs shrink to one, and the text is cut to 60 characters.
 */
export function cleanSearch(text: string): string {
  return text
    .replace(/[(),"]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, MAX_SEARCH);
}

/** Items whose code is exactly the text come first; the rest keep their name order. */
export function codeMatchesFirst(items: readonly Item[], text: string): Item[] {
  const exact = items.filter((item) => sameCode(item.sku, text));
  if (exact.length === 0) return [...items];
  return [...exact, ...items.filter((item) => !exact.includes(item))];
}
