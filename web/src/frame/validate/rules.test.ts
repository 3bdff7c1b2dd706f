import { describe, expect, it } from 'vitest';
import {
  validateAmount,
  validateCurrency,
  validateEmail,
  validateNewPassword,
  validateOptionalText,
  validatePassword,
  validatePhone,
  validatePin,
  validateSku,
  validateText,
} from './rules';

const ok = null;

describe('validateText', () => {
  it.each([
    ['Sugar', ok],
    ['  ', 'Name is required'],
    [null, 'Name is required'],
    ['x'.repeat(11), 'Name must be 10 characters or fewer'],
    [`  ${'x'.repeat(10)}  `, ok],
    ['a<b', 'Name cannot contain <, >, backticks or control characters'],
    ['tab\there', 'Name cannot contain <, >, backticks or control characters'],
    ['`id`', 'Name cannot contain <, >, backticks or control characters'],
    ['x;drop it', 'Name looks like code, enter plain text'],
    ['{"a": 1}', 'Name looks like code, enter plain text'],
    ['{not json}', ok],
    [1234, ok],
  ])('%j → %j', (value, expected) => {
    expect(validateText(value, 'Name', 10)).toBe(expected);
  });

  it('defaults to 500 characters', () => {
    expect(validateText('x'.repeat(500), 'Note')).toBe(ok);
    expect(validateText('x'.repeat(501), 'Note')).toBe('Note must be 500 characters or fewer');
  });

  it('optional text passes when empty and is checked otherwise', () => {
    expect(validateOptionalText('', 'Note')).toBe(ok);
    expect(validateOptionalText('   ', 'Note')).toBe(ok);
    expect(validateOptionalText(undefined, 'Note')).toBe(ok);
    expect(validateOptionalText('a>b', 'Note')).toBe(
      'Note cannot contain <, >, backticks or control characters',
    );
  });
});

describe('validateEmail', () => {
  const invalid = 'Enter a valid email address';
  it.each([
    ['owner@shop.mw', ok],
    ['  first.last+tag@mail.example.co.mw ', ok],
    ['o_k%1@a-b.io', ok],
    ['', 'Email is required'],
    [
      `${'a'.repeat(64)}@${'b'.repeat(63)}.${'c'.repeat(63)}.${'d'.repeat(63)}`,
      'Email is too long',
    ],
    ['a<b@shop.mw', 'Email contains unsupported characters'],
    ["a@b.mw' or 1=1", 'Email contains unsupported characters'],
    [`${'a'.repeat(65)}@shop.mw`, invalid],
    [`${'a'.repeat(64)}@shop.mw`, ok],
    ['shop.mw', invalid],
    ['@shop.mw', invalid],
    ['.a@shop.mw', invalid],
    ['a.@shop.mw', invalid],
    ['a..b@shop.mw', invalid],
    ['a@shop', invalid],
    ['a@-shop.mw', invalid],
    ['a@shop-.mw', invalid],
    ['a@shop.m', invalid],
    ['a@shop.m1', invalid],
    ['a@@shop.mw', invalid],
    ['a b@shop.mw', invalid],
  ])('%j → %j', (value, expected) => {
    expect(validateEmail(value)).toBe(expected);
  });
});

describe('passwords', () => {
  const long = 'Use 72 characters or fewer';
  const chars = 'Password contains unsupported characters';
  it.each([
    ['correct horse 1', ok],
    ['', 'Password is required'],
    ['a'.repeat(72), ok],
    ['a'.repeat(73), long],
    ['€'.repeat(30), long],
    ['€'.repeat(24), ok],
    ['abc\u0000def', chars],
    ['abc\u0085def', chars],
    ['{"user":"x"}', chars],
    ['pass<word>', ok],
  ])('validatePassword %j → %j', (value, expected) => {
    expect(validatePassword(value)).toBe(expected);
  });

  it.each([
    ['abcdefgh', 'Include at least one letter and one number'],
    ['12345678', 'Include at least one letter and one number'],
    ['abc123', 'Use at least 8 characters'],
    ['ñandú123', ok],
    ['password1', ok],
    ['', 'Password is required'],
    ['a1'.repeat(37), long],
  ])('validateNewPassword %j → %j', (value, expected) => {
    expect(validateNewPassword(value)).toBe(expected);
  });
});

describe('validatePin', () => {
  const range = 'PIN must be 4 to 8 digits';
  it.each([
    ['0000', ok],
    ['12345678', ok],
    ['123', range],
    ['123456789', range],
    ['12a4', range],
    ['１２３４', range],
    ['', 'PIN is required'],
    [null, 'PIN is required'],
    [1234, ok],
  ])('%j → %j', (value, expected) => {
    expect(validatePin(value)).toBe(expected);
  });
});

describe('validatePhone', () => {
  it.each([
    ['+265 (0) 999-123-456', false, ok],
    ['', false, ok],
    ['  ', true, 'Phone number is required'],
    ['12345', false, 'Use digits, +, ( ) and - only'],
    ['0999 123 456 ext', false, 'Use digits, +, ( ) and - only'],
    ['1'.repeat(33), false, 'Phone must be 32 characters or fewer'],
    ['1'.repeat(32), true, ok],
  ])('%j required=%j → %j', (value, required, expected) => {
    expect(validatePhone(value, required)).toBe(expected);
  });
});

describe('validateAmount', () => {
  const label = 'Price';
  it.each([
    ['1500', {}, ok],
    ['1500.5', {}, ok],
    ['0.25', {}, ok],
    ['', {}, ok],
    ['', { required: true }, 'Price is required'],
    ['1.005', {}, 'Price must be a number'],
    ['1e5', {}, 'Price must be a number'],
    ['1,500', {}, 'Price must be a number'],
    ['1234567890123', {}, 'Price must be a number'],
    ['-5', {}, 'Price must be 0 or more'],
    ['2.5', { integer: true }, 'Price must be a whole number'],
    ['2.00', { integer: true }, ok],
    ['10000000000', {}, ok],
    ['10000000000.01', {}, 'Price must be 10,000,000,000 or less'],
    ['-5', { min: -10 }, ok],
    ['0', { min: 1 }, 'Price must be 1 or more'],
    ['1001', { max: 1000 }, 'Price must be 1,000 or less'],
    [42, {}, ok],
  ])('%j %j → %j', (value, rules, expected) => {
    expect(validateAmount(value, { label, ...rules })).toBe(expected);
  });
});

describe('validateSku', () => {
  const invalid = 'Barcode/SKU may only use letters, numbers, spaces and . _ - (max 64)';
  it.each([
    ['', ok],
    ['SKU-001_a.b 2', ok],
    ['x'.repeat(64), ok],
    ['x'.repeat(65), invalid],
    ['abc/def', invalid],
    ['ñ1', invalid],
  ])('%j → %j', (value, expected) => {
    expect(validateSku(value)).toBe(expected);
  });
});

describe('validateCurrency', () => {
  it.each([
    ['', ok],
    ['MK', ok],
    ['KSh', ok],
    ['ABCDE', 'Currency symbol must be 4 characters or fewer'],
    ['<b>', 'Currency symbol contains unsupported characters'],
    ['{x}', ok],
    ['{}', 'Currency symbol contains unsupported characters'],
    ['[1]', 'Currency symbol contains unsupported characters'],
  ])('%j → %j', (value, expected) => {
    expect(validateCurrency(value)).toBe(expected);
  });
});

describe('odd input', () => {
  const odd: unknown[] = [
    undefined,
    null,
    Number.NaN,
    {},
    [],
    Object.create(null),
    Symbol('s'),
    () => 1,
    10n,
    '\ud800',
    '\u0000'.repeat(3),
    'x'.repeat(100_000),
  ];
  const validators = [
    (v: unknown) => validateText(v, 'Name'),
    (v: unknown) => validateOptionalText(v, 'Name'),
    validateEmail,
    validatePassword,
    validateNewPassword,
    validatePin,
    (v: unknown) => validatePhone(v, true),
    (v: unknown) => validateAmount(v, { label: 'Amount', required: true }),
    validateSku,
    validateCurrency,
  ];
  it('never makes a validator throw', () => {
    for (const validate of validators) {
      for (const value of odd) {
        const result = validate(value);
        expect(result === null || typeof result === 'string').toBe(true);
      }
    }
  });
});
