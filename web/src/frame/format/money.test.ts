import { describe, expect, it } from 'vitest';
import { formatCompact, formatMoney } from './money';

describe('formatMoney', () => {
  it.each([
    ['MWK', 1500, 'MK1,500'],
    ['MWK', 1500.5, 'MK1,500.50'],
    ['MWK', -20, '\u2212MK20'],
    ['USD', 1234567.891, '$1,234,567.89'],
    ['mwk ', 1000, 'MK1,000'],
    ['XYZ', 1000, 'XYZ1,000'],
    [' xyz', 5, ' xyz5'],
    ['MWK', 0.5, 'MK0.50'],
    ['MWK', 2.999, 'MK3'],
    ['MWK', 1.005, 'MK1.01'],
    ['MWK', 0.125, 'MK0.13'],
    ['MWK', -1234.5, '\u2212MK1,234.50'],
    ['MWK', -0.001, 'MK0'],
    ['MWK', 999999999.995, 'MK1,000,000,000'],
    ['EUR', 12.3, '€12.30'],
    ['GBP', 7, '£7'],
    ['ZAR', 100, 'R100'],
    ['KES', 100, 'KSh100'],
    ['TZS', 100, 'TSh100'],
    ['ZMW', 100, 'ZK100'],
    ['BWP', 100, 'P100'],
    ['MZN', 100, 'MT100'],
    ['', 1234, '1,234'],
    [null, 12, '12'],
    ['MWK', null, 'MK0'],
    ['MWK', undefined, 'MK0'],
    ['MWK', '2500.5', 'MK2,500.50'],
    ['MWK', 'abc', 'MK0'],
    ['MWK', Number.NaN, 'MK0'],
  ] as const)('%j %j → %s', (currency, amount, expected) => {
    expect(formatMoney(currency, amount)).toBe(expected);
  });

  it('never uses a hyphen for negative amounts', () => {
    expect(formatMoney('MWK', -5)).not.toContain('-');
  });
});

describe('formatCompact', () => {
  it.each([
    [1500, '1.5k'],
    [2_000_000, '2M'],
    [1_250_000, '1.3M'],
    [999, '999'],
    [999.5, '1000'],
    [999_999, '1000k'],
    [-1500, '\u22121.5k'],
    [2000, '2k'],
    [1049, '1k'],
    [1050, '1.1k'],
    [12.4, '12'],
    [0, '0'],
    [-0.4, '0'],
    [null, '0'],
    [undefined, '0'],
    [1_234_567_890, '1234.6M'],
  ] as const)('%j → %s', (amount, expected) => {
    expect(formatCompact(amount)).toBe(expected);
  });
});
