import { describe, expect, it } from 'vitest';
import { testItem } from '../items/testItem';
import { cleanSearch, codeMatchesFirst } from './search';

describe('cleaning the search text', () => {
  it.each([
    ['  sugar   1 kg ', 'sugar 1 kg'],
    ['sugar,(1kg)', 'sugar 1kg'],
    ['"rice"', 'rice'],
    ['50%_off', '50%_off'],
    ['\t\n', ''],
    ['x'.repeat(70), 'x'.repeat(60)],
  ])('%j searches as %j', (typed, sent) => {
    expect(cleanSearch(typed)).toBe(sent);
  });
});

describe('ordering the results', () => {
  const item = (id: string, name: string, sku: string | null) => testItem(id, { name, sku });
  const byName = [
    item('a', 'AB12 adapter', 'X1'),
    item('b', 'Bolt', null),
    item('z', 'Zinc plate', 'ab12'),
  ];

  it.each([
    ['AB12', ['z', 'a', 'b']],
    [' ab12 ', ['z', 'a', 'b']],
    ['AB1', ['a', 'b', 'z']],
  ])('searching %j lists %j', (text, ids) => {
    expect(codeMatchesFirst(byName, text).map((found) => found.id)).toEqual(ids);
  });
});
