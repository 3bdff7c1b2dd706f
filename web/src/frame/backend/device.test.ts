// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getDeviceId } from './device';

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('getDeviceId', () => {
  it('creates the id once and keeps it', () => {
    const id = getDeviceId();
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(getDeviceId()).toBe(id);
    expect(localStorage.getItem('tallo.device-id')).toBe(id);
  });

  it('falls back to a time-based id without a UUID generator', () => {
    vi.stubGlobal('crypto', {});
    expect(getDeviceId()).toMatch(/^d-[0-9a-z]+-[0-9a-z]{1,10}$/);
  });

  it('is empty, and stores nothing, when storage refuses', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(getDeviceId()).toBe('');
    vi.stubGlobal('localStorage', undefined);
    expect(getDeviceId()).toBe('');
  });
});
