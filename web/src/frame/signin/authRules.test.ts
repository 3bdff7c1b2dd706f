import { describe, expect, it } from 'vitest';
import { failureCost, failureNotice, gateKeyFor } from './authRules';

describe('gateKeyFor', () => {
  it.each([
    ['in', '  Ana@Shop.MW ', 'signin:ana@shop.mw'],
    ['up', 'ana@shop.mw', 'signup:ana@shop.mw'],
    ['forgot', 'ANA@shop.mw', 'reset:ana@shop.mw'],
    ['recover', 'ana@shop.mw', ''],
  ] as const)('%s with %j uses %j', (mode, email, key) => {
    expect(gateKeyFor(mode, email)).toBe(key);
  });
});

describe('failures', () => {
  it.each([
    ['in', 'Invalid login credentials', 'failure', 'auth.invalidCredentials'],
    ['in', 'Email not confirmed', 'failure', 'auth.invalidCredentials'],
    ['in', 'Request rate limit reached', 'server-block', 'errors.tooManyAttempts'],
    ['in', 'Failed to fetch', 'failure', { raw: 'Failed to fetch' }],
    ['up', 'User already registered', null, { raw: 'User already registered' }],
    ['up', 'Too many requests', 'server-block', 'errors.tooManyAttempts'],
    ['forgot', 'email rate limit exceeded', 'server-block', 'errors.tooManyAttempts'],
    ['forgot', 'Invalid login credentials', null, { raw: 'Invalid login credentials' }],
    ['recover', 'Too many requests', null, 'errors.tooManyAttempts'],
    ['recover', 'Auth session missing!', null, { raw: 'Auth session missing!' }],
  ] as const)('%s: %s costs %s and tells %j', (mode, message, cost, notice) => {
    expect(failureCost(mode, message)).toBe(cost);
    expect(failureNotice(mode, message)).toEqual(notice);
  });
});
