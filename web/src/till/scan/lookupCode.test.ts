import { beforeEach, describe, expect, it, vi } from 'vitest';
import { testItem } from '../items/testItem';
import type { Item } from '../items/types';
import { lookupCode, type LookupContext } from './lookupCode';

const toasts = vi.hoisted(() => ({ error: [] as string[] }));
vi.mock('sonner', () => ({ toast: { error: (text: string) => toasts.error.push(text) } }));

const item = (id: string, sku: string, active = true) => testItem(id, { sku, active });

type Backend = Item[] | 'network' | 'refused';

function context(backend: Backend, overrides: Partial<LookupContext> = {}) {
  const added: string[] = [];
  const unknown: string[] = [];
  const reads: string[] = [];
  const ctx: LookupContext = {
    storeId: 'store',
    online: true,
    canStock: true,
    results: [],
    recent: [item('recent', 'R-1')],
    add: (found) => added.push(found.id),
    onUnknown: (code) => unknown.push(code),
    readCode: async (_store, code) => {
      reads.push(code);
      if (backend === 'network') throw new Error('TypeError: Failed to fetch');
      if (backend === 'refused') throw new Error('You do not have access to this data');
      return backend;
    },
    ...overrides,
  };
  return { ctx, added, unknown, reads };
}

beforeEach(() => {
  toasts.error.length = 0;
});

describe('code lookup', () => {
  it.each<[string, Backend, Partial<LookupContext>, string, boolean, string[], string[]]>([
    // name, backend, context, code, added?, what was added, toasts
    [
      'shown results first, no read',
      [],
      { results: [item('shown', 'AB 1')] },
      'ab  1',
      true,
      ['shown'],
      [],
    ],
    [
      'an inactive result is skipped',
      [item('db', 'AB 1')],
      { results: [item('old', 'AB 1', false)] },
      'AB 1',
      true,
      ['db'],
      [],
    ],
    [
      'the backend row with the same code',
      [item('near', 'AB 10'), item('db', 'ab 1')],
      {},
      'AB 1',
      true,
      ['db'],
      [],
    ],
    ['a network failure falls back to recent items', 'network', {}, 'r-1', true, ['recent'], []],
    [
      'a refused read stops with the generic message',
      'refused',
      {},
      'R-1',
      false,
      [],
      ['Something went wrong. Please try again.'],
    ],
    [
      'offline skips the backend',
      [item('db', 'R-1')],
      { online: false },
      'R-1',
      true,
      ['recent'],
      [],
    ],
  ])('%s', async (_, backend, overrides, code, result, added, shown) => {
    const run = context(backend, overrides);
    expect(await lookupCode(code, run.ctx)).toBe(result);
    expect(run.added).toEqual(added);
    expect(toasts.error).toEqual(shown);
  });

  it.each<[string, Backend, Partial<LookupContext>, string, string[]]>([
    [
      'online with stock: quick add opens with the normal form',
      [],
      {},
      'No item matches code zz 9',
      ['zz 9'],
    ],
    [
      'online without stock: only the message',
      [],
      { canStock: false },
      'No item matches code zz 9',
      [],
    ],
    [
      'offline: never quick add',
      [],
      { online: false },
      'No internet, that code is not on this device. Items already in the sale can still be charged.',
      [],
    ],
    [
      'unreachable though flagged online',
      'network',
      {},
      'No internet, that code is not on this device. Items already in the sale can still be charged.',
      [],
    ],
  ])('an unknown code, %s', async (_, backend, overrides, message, unknown) => {
    const run = context(backend, overrides);
    expect(await lookupCode(' zz 9 ', run.ctx)).toBe(false);
    expect(toasts.error).toEqual([message]);
    expect(run.unknown).toEqual(unknown);
  });
});
