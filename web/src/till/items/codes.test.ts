import { describe, expect, it } from 'vitest';
import { testItem } from './testItem';
import { codePattern, escapeLike, findByCode, normalizeCode, sameCode } from './codes';

const item = (id: string, sku: string | null, active = true) => testItem(id, { sku, active });

describe('item codes', () => {
  it.each([
    ['  AB  12\t', 'AB 12'],
    ['x', 'x'],
    ['   ', ''],
  ])('normal form of %j is %j', (code, normal) => {
    expect(normalizeCode(code)).toBe(normal);
  });

  it.each([
    ['ab 12', 'AB   12', true],
    ['AB12', 'AB 12', false],
    ['', '', false],
  ])('%j and %j are one code: %s', (a, b, same) => {
    expect(sameCode(a, b)).toBe(same);
  });

  it('finds the first item on sale with the code', () => {
    const items = [item('old', 'ab 1', false), item('new', 'AB  1'), item('other', 'AB 1')];
    expect(findByCode(items, ' ab 1 ')?.id).toBe('new');
    expect(findByCode(items, '  ')).toBeUndefined();
  });

  it('escapes LIKE wildcards and opens the spaces of a code', () => {
    expect(escapeLike('50%_off\\')).toBe('50\\%\\_off\\\\');
    expect(codePattern(' a_b  c ')).toBe('a\\_b%c');
  });
});
