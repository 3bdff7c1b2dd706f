import { describe, expect, it } from 'vitest';
import { cartAboveCap, lineAboveCap, roundCents } from './pricing';

describe('rounding to cents', () => {
  it.each([
    [1.005, 1.01],
    [2.675, 2.68],
    [0.1 + 0.2, 0.3],
    [10, 10],
    [1.004, 1],
  ])('%d rounds to %d', (amount, cents) => {
    expect(roundCents(amount)).toBe(cents);
  });
});

describe('the discount cap', () => {
  it.each([
    [100, 10, false],
    [100, 10.01, true],
    [33.33, 3.33, false],
    [33.33, 3.34, true],
  ])('a line of %d with %d off is above the cap: %s', (line, discount, above) => {
    expect(lineAboveCap(line, discount)).toBe(above);
  });

  it('an empty cart is never above the cap', () => {
    expect(cartAboveCap(0, 5)).toBe(false);
    expect(cartAboveCap(200, 20.01)).toBe(true);
  });
});
