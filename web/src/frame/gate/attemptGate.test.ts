// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  formatWait,
  gateBlock,
  gateClear,
  gateFail,
  gateRemaining,
  pinPolicy,
  signInPolicy,
} from './attemptGate';

const NOW = 1_700_000_000_000;
const DAY = 86_400_000;

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

function failures(key: string, policy: typeof signInPolicy, count: number): number[] {
  const delays: number[] = [];
  let now = NOW;
  for (let i = 0; i < count; i += 1) {
    gateFail(key, policy, { now });
    delays.push(gateRemaining(key, now));
    now += delays[i];
  }
  return delays;
}

describe('gateFail', () => {
  it.each([
    ['sign-in', signInPolicy, [5, 10, 20, 40, 80, 160, 300, 300]],
    ['PIN', pinPolicy, [1.5, 3, 6, 12, 15, 15]],
  ] as const)('doubles the %s delay up to its maximum', (_name, policy, seconds) => {
    expect(failures('k', policy, seconds.length)).toEqual(seconds.map((s) => s * 1000));
  });

  it('keeps counting at most 30 failures and never overflows the delay', () => {
    for (let i = 0; i < 40; i += 1) gateFail('k', signInPolicy, { now: NOW });
    expect(JSON.parse(localStorage.getItem('tallo-gate-k')!)).toEqual({
      fails: 30,
      blockedUntil: NOW + 300000,
    });
  });

  it('uses a server-ordered block instead of the policy delay, at most a day', () => {
    expect(gateFail('k', signInPolicy, { now: NOW, blockedUntil: NOW + 60000 })).toEqual({
      fails: 1,
      blockedUntil: NOW + 60000,
    });
    gateFail('k', signInPolicy, { now: NOW, blockedUntil: NOW + 7 * DAY });
    expect(gateRemaining('k', NOW)).toBe(DAY);
  });

  it('never shortens a longer block already in place', () => {
    gateBlock('k', 120000, NOW);
    gateFail('k', pinPolicy, { now: NOW });
    expect(gateRemaining('k', NOW)).toBe(120000);
  });

  it('blocks only the key that failed', () => {
    gateFail('signin:a@b.mw', signInPolicy, { now: NOW });
    expect(gateRemaining('signin:a@b.mw', NOW)).toBe(5000);
    expect(gateRemaining('signin:c@b.mw', NOW)).toBe(0);
  });
});

describe('stored records', () => {
  it.each([
    ['not JSON', '{oops', 0],
    ['negative fields', '{"fails":-3,"blockedUntil":-5}', 0],
    ['text fields', '{"fails":"2","blockedUntil":"9999999999999"}', 0],
    ['three days ahead', JSON.stringify({ fails: 1, blockedUntil: NOW + 3 * DAY }), DAY],
    ['an expired block', JSON.stringify({ fails: 4, blockedUntil: NOW - 1 }), 0],
  ])('reads %s safely', (_name, stored, remaining) => {
    localStorage.setItem('tallo-gate-k', stored);
    expect(gateRemaining('k', NOW)).toBe(remaining);
  });

  it('rounds stored failures down before counting the next one', () => {
    localStorage.setItem('tallo-gate-k', '{"fails":2.9,"blockedUntil":0}');
    expect(gateFail('k', signInPolicy, { now: NOW })).toEqual({
      fails: 3,
      blockedUntil: NOW + 20000,
    });
  });

  it('gateBlock adds no failure and clamps the time to 0 … 24 hours', () => {
    expect(gateBlock('k', 60000, NOW)).toEqual({ fails: 0, blockedUntil: NOW + 60000 });
    expect(gateBlock('j', -5, NOW)).toEqual({ fails: 0, blockedUntil: NOW });
    expect(gateBlock('i', 5 * DAY, NOW).blockedUntil).toBe(NOW + DAY);
  });

  it('gateClear forgets the record', () => {
    gateFail('k', signInPolicy, { now: NOW });
    gateClear('k');
    expect(localStorage.getItem('tallo-gate-k')).toBeNull();
    expect(gateRemaining('k', NOW)).toBe(0);
  });

  it('works without storage: nothing blocks, nothing throws', () => {
    const refuse = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(refuse);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(refuse);
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(refuse);
    expect(gateFail('k', signInPolicy, { now: NOW })).toEqual({
      fails: 1,
      blockedUntil: NOW + 5000,
    });
    expect(gateRemaining('k', NOW)).toBe(0);
    expect(() => gateClear('k')).not.toThrow();
  });
});

describe('formatWait', () => {
  it.each([
    [-500, '0s'],
    [0, '0s'],
    [1, '1s'],
    [45000, '45s'],
    [59001, '1:00'],
    [60000, '1:00'],
    [245000, '4:05'],
    [300000, '5:00'],
    [900000, '15:00'],
  ])('%i ms reads %s', (ms, text) => {
    expect(formatWait(ms)).toBe(text);
  });
});
