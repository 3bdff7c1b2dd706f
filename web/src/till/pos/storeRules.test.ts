import { describe, expect, it } from 'vitest';
import { canWith, currentStore, methodsByStore } from './storeRules';
import type { Store } from './types';

const store = (id: string, archived = false): Store => ({
  id,
  name: id,
  store_type: 'direct',
  phone: null,
  email: null,
  address: null,
  tax_number: null,
  tax_rate: null,
  tax_inclusive: null,
  archived_at: archived ? '2024-01-01T00:00:00Z' : null,
});

describe('can', () => {
  const seller = { owner: false, permissions: ['sell'] };
  it.each([
    ['no session', null, ['sell'], false],
    ['the owner, whatever is asked', { owner: true, permissions: [] }, ['money'], true],
    ['an empty list with a session', seller, [], true],
    ['one of the listed codes', seller, ['view_sales', 'sell'], true],
    ['none of the listed codes', seller, ['stock', 'view_stock'], false],
    [
      'a view code does not grant the change code',
      { owner: false, permissions: ['view_money'] },
      ['money'],
      false,
    ],
  ] as const)('%s', (_name, staff, wanted, allowed) => {
    expect(canWith(staff, wanted)).toBe(allowed);
  });
});

describe('current store', () => {
  const active = [store('A'), store('B')];
  it.each([
    ['a bound staff member works in their store over the choice', 'B', 'A', 'B'],
    ['the stored choice without a binding', null, 'B', 'B'],
    ['the first store when the choice is gone', null, 'Z', 'A'],
    ['the first store when bound to an archived one', 'X', null, 'A'],
  ])('%s', (_name, bound, chosen, expected) => {
    expect(currentStore(active, bound, chosen)?.id).toBe(expected);
  });

  it('is null without active stores', () => {
    expect(currentStore([], null, 'A')).toBeNull();
  });
});

describe('payment methods per store', () => {
  it('puts cash first, drops duplicates, keeps table order and unknown codes last', () => {
    const methods = methodsByStore(
      [store('A'), store('B')],
      [
        { store_id: 'A', code: 'mpamba' },
        { store_id: 'A', code: 'zzz_new' },
        { store_id: 'A', code: 'cash' },
        { store_id: 'A', code: 'national_bank' },
        { store_id: 'A', code: 'card' },
        { store_id: 'C', code: 'fdh' },
      ],
    );
    expect(methods.get('A')).toEqual(['cash', 'national_bank', 'mpamba', 'card', 'zzz_new']);
    expect(methods.get('B')).toEqual(['cash']);
    expect(methods.has('C')).toBe(false);
  });
});
