import { describe, expect, it, vi } from 'vitest';
import { formatDateTime } from './date';

// Fixed before the first call so the formatter is built for this zone (UTC+2, no summer time).
vi.stubEnv('TZ', 'Africa/Blantyre');

describe('formatDateTime', () => {
  it.each([
    ['2024-03-05T22:07:00Z', '06 Mar, 00:07'],
    ['2024-03-05T09:05:00Z', '05 Mar, 11:05'],
    ['2024-12-31T23:59:59Z', '01 Jan, 01:59'],
    ['2024-07-01T10:30:00+02:00', '01 Jul, 10:30'],
  ])('%s → %s in local time', (value, expected) => {
    expect(formatDateTime(value)).toBe(expected);
  });

  it('takes dates and epoch milliseconds alike', () => {
    const moment = Date.UTC(2025, 0, 9, 13, 0);
    expect(formatDateTime(moment)).toBe('09 Jan, 15:00');
    expect(formatDateTime(new Date(moment))).toBe('09 Jan, 15:00');
  });

  it.each([null, undefined, '', 'not a date', Number.NaN])('%j gives an empty text', (value) => {
    expect(formatDateTime(value)).toBe('');
  });
});
