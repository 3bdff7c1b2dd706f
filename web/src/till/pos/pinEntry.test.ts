import { describe, expect, it } from 'vitest';
import { SETTLE_MAX_MS, SETTLE_MIN_MS, submitDelay } from './pinEntry';

const evenly = (count: number, gap: number) => Array.from({ length: count }, (_, i) => i * gap);

describe('when the PIN screen sends the digits', () => {
  it.each([
    ['three digits wait for more', 3, evenly(3, 100), null],
    ['four quick digits go after the shortest settle', 4, evenly(4, 150), SETTLE_MIN_MS],
    ['a slow typist gets twice their longest pause', 4, [0, 200, 900, 1100], 1400],
    [
      'the wait never exceeds the longest settle',
      6,
      [0, 3000, 3100, 3200, 3300, 3400],
      SETTLE_MAX_MS,
    ],
    ['eight digits go at once', 8, evenly(8, 150), 0],
  ])('%s', (_name, length, typedAt, delay) => {
    expect(submitDelay(length, typedAt)).toBe(delay);
  });

  it('lets a longer PIN typed at a steady pace be finished before anything is sent', () => {
    // Every next digit of a steady typist lands well inside the wait the last one set.
    const typedAt = evenly(6, 400);
    for (let length = 4; length < 6; length += 1) {
      const wait = submitDelay(length, typedAt.slice(0, length))!;
      expect(typedAt[length] - typedAt[length - 1]).toBeLessThan(wait);
    }
  });
});
