import type { Item } from './types';

/** Runs of white space become one space, then the ends are trimmed. */
export function normalizeCode(code: string | null | undefined): string {
  return (code ?? '').replace(/\s+/g, ' ').trim();
}

/** Two codes are one code when their normal forms match, whatever the letter case. */
export function sameCode(a: string | null | undefined, b: string | null | undefined): boolean {
  const left = normalizeCode(a);
  return left !== '' && left.toLowerCase() === normalizeCode(b).toLowerCase();
}

/** The first item on sale that carries the code; nothing for an empty code. */
export function findByCode(items: readonly Item[], code: string): Item | undefined {
  if (!normalizeCode(code)) return undefined;
  return items.find((item) => item.active && sameCode(item.sku, code));
}

/** Text made literal inside a LIKE pattern: the backslash, `%` and `_` are escaped. */
export function escapeLike(text: string): string {
  return text.replace(/[\\%_]/g, (char) => `\\${char}`);
}

/**
 * The LIKE pattern that finds a code however many spaces the stored code has between its
 * parts: the literal normal form with each space left open.
 */
export function codePattern(code: string): string {
  return escapeLike(normalizeCode(code)).replace(/ /g, '%');
}
