// The staff PIN session as the request wrapper sees it: the record is written and
// removed by the till's lock screen; here it is only read, once per request.

/** Local-storage key of an account's staff session record. */
export function staffSessionKey(userId: string): string {
  return `pos-staff-${userId}`;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const BEARER = /^bearer\s+(\S+)$/i;

function base64UrlJson(part: string): unknown {
  const base64 = part.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return JSON.parse(new TextDecoder().decode(bytes));
}

/** The account user id (`sub`) of a bearer header, or null when it carries none. */
export function bearerSubject(authorization: string | null): string | null {
  const match = BEARER.exec((authorization ?? '').trim());
  if (!match) return null;
  const parts = match[1].split('.');
  if (parts.length !== 3) return null;
  const claims = base64UrlJson(parts[1]) as { sub?: unknown } | null;
  const sub = claims?.sub;
  return typeof sub === 'string' && sub !== '' ? sub : null;
}

/**
 * The staff token for the account that signed the request, or null. A record
 * that is expired, malformed, or belongs to another account is never used.
 */
export function staffTokenFor(authorization: string | null, now = Date.now()): string | null {
  try {
    const sub = bearerSubject(authorization);
    if (!sub) return null;
    const raw = globalThis.localStorage?.getItem(staffSessionKey(sub));
    if (!raw) return null;
    const record = JSON.parse(raw) as { token?: unknown; expires_at?: unknown } | null;
    const token = record?.token;
    if (typeof token !== 'string' || !UUID.test(token)) return null;
    const expiresAt = record?.expires_at;
    if (typeof expiresAt === 'string' && !(Date.parse(expiresAt) > now)) return null;
    return token;
  } catch {
    return null;
  }
}
