import { staffTokenFor } from './staffSession';

type Fetch = typeof fetch;

// The backend's newer opaque keys are not bearer tokens, unlike the JWT form.
function isOpaqueKey(key: string): boolean {
  return key.startsWith('sb_publishable_') || key.startsWith('sb_secret_');
}

/**
 * The transport of every backend request: adds the API key and, while a staff
 * member is unlocked on this account, the staff session header. The staff record
 * is read per request, so locking takes effect on the very next call.
 */
export function createRequestWrapper(publishableKey: string, send: Fetch = fetch): Fetch {
  return (input, init) => {
    const headers = new Headers(input instanceof Request ? input.headers : undefined);
    new Headers(init?.headers).forEach((value, name) => headers.set(name, value));

    if (
      isOpaqueKey(publishableKey) &&
      headers.get('Authorization') === `Bearer ${publishableKey}`
    ) {
      headers.delete('Authorization');
    }
    headers.set('apikey', publishableKey);

    const token = staffTokenFor(headers.get('Authorization'));
    if (token) headers.set('x-tallo-session', token);
    else headers.delete('x-tallo-session');

    return send(input, { ...init, headers });
  };
}
