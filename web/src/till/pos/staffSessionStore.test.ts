// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { readStoredSession } from './staffSessionStore';

const KEY = 'pos-staff-u1';
const NOW = Date.parse('2025-03-01T08:00:00Z');
const valid = {
  token: '7d1c1c2e-7c38-4a55-9a5e-2f1f7e4c9d10',
  id: 's1',
  name: 'Chifundo',
  owner: false,
  permissions: ['view_sales', 'bogus', 'sell', 'sell'],
  store_id: 'B',
  expires_at: '2025-03-01T20:00:00Z',
};

afterEach(() => localStorage.clear());

describe('the stored staff session', () => {
  it('is restored with its permissions normalised', () => {
    localStorage.setItem(KEY, JSON.stringify(valid));
    expect(readStoredSession('u1', NOW)).toEqual({
      ...valid,
      permissions: ['sell', 'view_sales'],
    });
  });

  it.each([
    ['past its end', { ...valid, expires_at: '2025-03-01T07:59:59Z' }],
    ['without an end', { ...valid, expires_at: undefined }],
    ['without a token', { ...valid, token: '' }],
    ['without permissions', { ...valid, permissions: undefined }],
  ])('is discarded when %s', (_name, record) => {
    localStorage.setItem(KEY, JSON.stringify(record));
    expect(readStoredSession('u1', NOW)).toBeNull();
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('is discarded when it is not JSON', () => {
    localStorage.setItem(KEY, '{oops');
    expect(readStoredSession('u1', NOW)).toBeNull();
    expect(localStorage.getItem(KEY)).toBeNull();
  });
});
