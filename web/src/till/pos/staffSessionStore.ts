// The staff session record in local storage ("pos-staff-" + account user id). The
// request wrapper reads the same record to send the session header.
import { staffSessionKey } from '../../frame/backend/staffSession';
import { PERMISSIONS, type Permission, type StaffSession } from './types';

/** Only known permission codes, once each, in the canonical order. */
export function normalisePermissions(list: unknown): Permission[] {
  if (!Array.isArray(list)) return [];
  return PERMISSIONS.filter((code) => list.includes(code));
}

/** A session built from the backend's unlock answer. */
export function sessionFromUnlock(data: Record<string, unknown>): StaffSession {
  const session: StaffSession = {
    token: String(data.token ?? ''),
    id: String(data.id ?? ''),
    name: String(data.name ?? ''),
    owner: data.owner === true,
    permissions: normalisePermissions(data.permissions),
    store_id: typeof data.store_id === 'string' && data.store_id ? data.store_id : null,
  };
  if (typeof data.expires_at === 'string') session.expires_at = data.expires_at;
  return session;
}

/**
 * The stored session when it can still be used: a token, a future end and a
 * permissions list. Anything else stored is removed.
 */
export function readStoredSession(userId: string, now = Date.now()): StaffSession | null {
  const key = staffSessionKey(userId);
  try {
    const raw = localStorage.getItem(key);
    if (raw === null) return null;
    const parsed = JSON.parse(raw) as Record<string, unknown> | null;
    const usable =
      typeof parsed?.token === 'string' &&
      parsed.token !== '' &&
      typeof parsed.expires_at === 'string' &&
      Date.parse(parsed.expires_at) > now &&
      Array.isArray(parsed.permissions);
    if (usable) return sessionFromUnlock(parsed);
    localStorage.removeItem(key);
  } catch {
    forgetStoredSession(userId);
  }
  return null;
}

export function storeSession(userId: string, session: StaffSession): void {
  try {
    localStorage.setItem(staffSessionKey(userId), JSON.stringify(session));
  } catch {
    // Without storage the session lasts only for this page.
  }
}

export function forgetStoredSession(userId: string): void {
  try {
    localStorage.removeItem(staffSessionKey(userId));
  } catch {
    // Nothing could have been stored either.
  }
}
