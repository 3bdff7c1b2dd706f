// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const rpc = vi.hoisted(() => vi.fn());
vi.mock('../../frame/backend/client', () => ({ backendClient: { rpc } }));

const { callWithSession, requestUnlock } = await import('./staffCalls');

afterEach(() => {
  rpc.mockReset();
  localStorage.clear();
});

describe('unlock answers', () => {
  it.each([
    [
      { ok: false, code: 'throttled', retry_after: 30 },
      { reason: 'throttled', retryAfter: 30 },
    ],
    [
      { ok: false, code: 'throttled' },
      { reason: 'throttled', retryAfter: 900 },
    ],
    [
      { ok: false, attempts_left: 3 },
      { reason: 'wrong', attemptsLeft: 3 },
    ],
    [{ ok: false }, { reason: 'wrong', attemptsLeft: 0 }],
  ])('%j', async (answer, expected) => {
    rpc.mockResolvedValue({ data: answer, error: null });
    expect(await requestUnlock('1234')).toEqual({ ok: false, ...expected });
  });

  it('builds the session, keeping only what it may hold', async () => {
    rpc.mockResolvedValue({
      data: {
        token: 't',
        id: 's1',
        name: 'Ada',
        owner: 'yes',
        permissions: ['stock', 'x', 'sell'],
        store_id: null,
        expires_at: '2030-01-01T00:00:00Z',
      },
      error: null,
    });
    expect(await requestUnlock('12345678')).toEqual({
      ok: true,
      session: {
        token: 't',
        id: 's1',
        name: 'Ada',
        owner: false,
        permissions: ['sell', 'stock'],
        store_id: null,
        expires_at: '2030-01-01T00:00:00Z',
      },
    });
    expect(rpc.mock.calls[0][1]).toMatchObject({ p_pin: '12345678' });
  });

  it.each([
    ['', 'PIN is required'],
    ['123', 'PIN must be 4 to 8 digits'],
    ['123456789', 'PIN must be 4 to 8 digits'],
  ])('refuses %j before calling', async (pin, message) => {
    await expect(requestUnlock(pin)).rejects.toThrow(message);
    expect(rpc).not.toHaveBeenCalled();
  });
});

describe('staff-session calls', () => {
  it('put the token first and pass the answer through', async () => {
    rpc.mockResolvedValue({ data: { id: 9 }, error: null });
    expect(await callWithSession('save_item', 'tok', { p_name: 'Sugar' }, vi.fn())).toEqual({
      id: 9,
    });
    expect(rpc).toHaveBeenCalledWith('save_item', { p_token: 'tok', p_name: 'Sugar' });
  });

  it.each([
    ['Locked', true, 'Locked'],
    ['Your session is LOCKED, unlock again', true, 'Your session is LOCKED, unlock again'],
    [
      'duplicate key value violates unique constraint',
      false,
      'Something went wrong. Please try again.',
    ],
    ['Not enough stock of Sugar 1kg: 3 left', false, 'Not enough stock of Sugar 1kg: 3 left'],
  ])('%s', async (message, ends, shown) => {
    rpc.mockResolvedValue({ data: null, error: { message } });
    const onLocked = vi.fn();
    await expect(callWithSession('x', 'tok', {}, onLocked)).rejects.toThrow(shown);
    expect(onLocked).toHaveBeenCalledTimes(ends ? 1 : 0);
  });
});
