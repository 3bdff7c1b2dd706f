import { describe, expect, it } from 'vitest';
import { typedCurrency } from './currencies';
import { checkReset, type ResetEntries } from './ownerPinReset';
import { checkSetup, setupArguments, type SetupEntries } from './setupBusiness';

const defaults: SetupEntries = {
  name: 'Mphatso  Hardware',
  currency: 'MWK',
  storeName: 'Main store',
  storeType: 'direct',
  ownerName: 'Grace',
  pin: '1234',
  paymentMethods: ['cash'],
};

describe('business set-up', () => {
  it('sends the defaults with single-spaced names and cash first', () => {
    expect(checkSetup(defaults)).toBeNull();
    expect(setupArguments({ ...defaults, paymentMethods: ['mpamba', 'cash', 'fdh'] })).toEqual({
      p_name: 'Mphatso Hardware',
      p_currency: 'MWK',
      p_store_name: 'Main store',
      p_store_type: 'direct',
      p_owner_name: 'Grace',
      p_pin: '1234',
      p_payment_methods: ['cash', 'fdh', 'mpamba'],
    });
  });

  it.each([
    ['an empty business name', { name: '  ' }, 'Business name is required'],
    ['markup in the name', { name: 'Shop <b>' }, 'Business name cannot contain <, >'],
    ['an empty store name', { storeName: '' }, 'Store name is required'],
    ['an empty owner name', { ownerName: '' }, 'Your name is required'],
    ['a three-digit PIN', { pin: '123' }, 'PIN must be 4 to 8 digits'],
    ['no PIN', { pin: '' }, 'PIN is required'],
  ])('refuses %s', (_name, change, message) => {
    expect(checkSetup({ ...defaults, ...change })).toContain(message);
  });

  it('keeps only capital letters, at most four, in a typed currency', () => {
    expect(typedCurrency('k e s')).toBe('KES');
    expect(typedCurrency('usd1x9z')).toBe('USDX');
  });
});

describe('owner PIN reset checks', () => {
  const base: ResetEntries = {
    fresh: true,
    mode: 'password',
    password: '',
    code: '',
    pin: '4321',
    repeat: '',
  };
  it.each([
    ['a new PIN with the repetition left empty', {}, null],
    ['two different PINs', { repeat: '4322' }, 'The two PINs do not match'],
    ['a PIN too short', { pin: '12' }, 'PIN must be 4 to 8 digits'],
    ['no password when the sign-in is old', { fresh: false }, 'Password is required'],
    ['a short e-mail code', { fresh: false, mode: 'email', code: '12345' }, 'Enter the 6-digit'],
    ['a full e-mail code', { fresh: false, mode: 'email', code: '123456' }, null],
  ] as const)('%s', (_name, change, message) => {
    const problem = checkReset({ ...base, ...change });
    if (message === null) expect(problem).toBeNull();
    else expect(problem).toContain(message);
  });
});
