const DEVICE_ID_KEY = 'tallo.device-id';

function generateDeviceId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') {
    return crypto.randomUUID();
  }
  const random = Math.random().toString(36).slice(2, 12);
  return `d-${Date.now().toString(36)}-${random}`;
}

/**
 * This till's identifier, created on first use and kept for the life of the
 * web view's storage. Empty when storage is unavailable; never throws.
 */
export function getDeviceId(): string {
  try {
    const store = globalThis.localStorage;
    if (!store) return '';
    const stored = store.getItem(DEVICE_ID_KEY);
    if (stored) return stored;
    const id = generateDeviceId();
    store.setItem(DEVICE_ID_KEY, id);
    return id;
  } catch {
    return '';
  }
}
