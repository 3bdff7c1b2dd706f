import { describe, expect, it } from 'vitest';
import { customAmount, pressDigit } from './keypad';

describe('code keypad', () => {
  it.each([
    ['0', '5', '5'],
    ['', '0', '0'],
    ['12', '0', '120'],
    ['123456789012', '3', '123456789012'],
  ])('%j then %j shows %j', (display, digit, shown) => {
    expect(pressDigit(display, digit)).toBe(shown);
  });

  it.each([
    ['250', 250],
    ['0', null],
    ['', null],
  ])('custom amount of %j is %s', (display, amount) => {
    expect(customAmount(display)).toBe(amount);
  });
});
