import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MAX_TIMER_MS, watchExpiry, watchInactivity } from './sessionTimers';

beforeEach(() => vi.useFakeTimers({ now: new Date('2025-03-01T08:00:00Z') }));
afterEach(() => vi.useRealTimers());

describe('session expiry', () => {
  it('locks when the end passes, and ends at once a session already over', () => {
    const expire = vi.fn();
    const endNow = vi.fn();
    watchExpiry('2025-03-01T08:00:10Z', expire, endNow);
    vi.advanceTimersByTime(9_999);
    expect(expire).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(expire).toHaveBeenCalledOnce();
    expect(endNow).not.toHaveBeenCalled();

    watchExpiry('2025-03-01T07:59:00Z', expire, endNow);
    expect(endNow).toHaveBeenCalledOnce();
    expect(expire).toHaveBeenCalledOnce();
  });

  it('reaches an end further away than one timer can wait', () => {
    const expire = vi.fn();
    const end = new Date(Date.now() + MAX_TIMER_MS + 5_000).toISOString();
    watchExpiry(end, expire, vi.fn());
    vi.advanceTimersByTime(MAX_TIMER_MS);
    expect(expire).not.toHaveBeenCalled();
    vi.advanceTimersByTime(5_000);
    expect(expire).toHaveBeenCalledOnce();
  });

  it('stops waiting when the session goes', () => {
    const expire = vi.fn();
    const stop = watchExpiry('2025-03-01T08:00:10Z', expire, vi.fn());
    stop();
    vi.advanceTimersByTime(60_000);
    expect(expire).not.toHaveBeenCalled();
  });
});

describe('auto-lock', () => {
  const window = new EventTarget() as unknown as Window;

  it('locks after the minutes without input; mouse movement restarts the wait', () => {
    const lock = vi.fn();
    const stop = watchInactivity(window, 2, () => false, lock);
    vi.advanceTimersByTime(119_000);
    window.dispatchEvent(new Event('mousemove'));
    vi.advanceTimersByTime(119_000);
    expect(lock).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1_000);
    expect(lock).toHaveBeenCalledOnce();
    stop();
  });

  it.each(['keydown', 'click', 'touchstart'])('%s restarts the wait', (name) => {
    const lock = vi.fn();
    const stop = watchInactivity(window, 2, () => false, lock);
    vi.advanceTimersByTime(100_000);
    window.dispatchEvent(new Event(name));
    vi.advanceTimersByTime(100_000);
    expect(lock).not.toHaveBeenCalled();
    stop();
  });

  it('waits again while the outbox is sending, and locks once it has stopped', () => {
    const lock = vi.fn();
    let sending = true;
    const stop = watchInactivity(window, 2, () => sending, lock);
    vi.advanceTimersByTime(240_000);
    expect(lock).not.toHaveBeenCalled();
    sending = false;
    vi.advanceTimersByTime(120_000);
    expect(lock).toHaveBeenCalledOnce();
    stop();
  });

  it('no longer listens or locks once stopped', () => {
    const lock = vi.fn();
    watchInactivity(window, 2, () => false, lock)();
    window.dispatchEvent(new Event('click'));
    vi.advanceTimersByTime(600_000);
    expect(lock).not.toHaveBeenCalled();
  });
});
