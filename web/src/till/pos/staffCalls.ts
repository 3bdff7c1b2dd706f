// The backend calls that open, use and close a staff session.
import { backendClient } from '../../frame/backend/client';
import { getDeviceId } from '../../frame/backend/device';
import { validatePin } from '../../frame/validate/rules';
import { translate } from '../../frame/i18n/translate';
import { isLockedMessage, mapBackendMessage, messageOf } from './backendMessage';
import { sessionFromUnlock } from './staffSessionStore';
import type { StaffSession } from './types';

/** When the backend throttles without saying for how long. */
const DEFAULT_RETRY_AFTER_S = 900;

export type UnlockAnswer =
  | { ok: true; session: StaffSession }
  | { ok: false; reason: 'throttled'; retryAfter: number }
  | { ok: false; reason: 'wrong'; attemptsLeft: number };

/** Asks the backend to open a session; throws the message to show on any failure. */
export async function requestUnlock(pin: string): Promise<UnlockAnswer> {
  const problem = validatePin(pin);
  if (problem) throw new Error(problem);
  let answer: unknown;
  try {
    const { data, error } = await backendClient.rpc('unlock_with_pin', {
      p_pin: pin,
      p_device_id: getDeviceId(),
    });
    if (error) throw error;
    answer = data;
  } catch (error) {
    throw new Error(mapBackendMessage(messageOf(error)), { cause: error });
  }
  const result = (answer ?? {}) as Record<string, unknown>;
  if (result.ok === false) {
    if (result.code === 'throttled') {
      const retryAfter = Number(result.retry_after);
      return {
        ok: false,
        reason: 'throttled',
        retryAfter:
          Number.isFinite(retryAfter) && retryAfter > 0 ? retryAfter : DEFAULT_RETRY_AFTER_S,
      };
    }
    const left = Number(result.attempts_left);
    return { ok: false, reason: 'wrong', attemptsLeft: Number.isFinite(left) ? left : 0 };
  }
  if (typeof result.token !== 'string' || !result.token) {
    throw new Error(translate('errors.generic'));
  }
  return { ok: true, session: sessionFromUnlock(result) };
}

/** Ends the session on the backend; the till locks whatever the answer. */
export async function requestLock(token: string): Promise<void> {
  try {
    await backendClient.rpc('lock_session', { p_token: token });
  } catch {
    // Offline or refused: the local lock goes ahead.
  }
}

/**
 * Calls a procedure with the session token first; a failure throws its shown message
 * and reports whether the backend said the session is over.
 */
export async function callWithSession<T>(
  name: string,
  token: string | undefined,
  args: Record<string, unknown>,
  onLocked: () => void,
): Promise<T> {
  let message: string;
  try {
    const params = token === undefined ? { ...args } : { p_token: token, ...args };
    const { data, error } = await backendClient.rpc(name, params);
    if (!error) return data as T;
    message = messageOf(error);
  } catch (error) {
    message = messageOf(error);
  }
  if (isLockedMessage(message)) onLocked();
  throw new Error(mapBackendMessage(message));
}
