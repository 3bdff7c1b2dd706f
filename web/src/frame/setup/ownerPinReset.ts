// The steps of the owner PIN reset that talk to the backend.
import { mapBackendMessage, messageOf } from '../../till/pos/backendMessage';
import { backendClient } from '../backend/client';
import { translate } from '../i18n/translate';
import { validateNewPassword, validatePin } from '../validate/rules';
import { firstError } from '../validate/text';

export type ProofMode = 'password' | 'email';

const FRESH_MS = 15 * 60_000;
export const CODE_LENGTH = 6;

export interface AccountFacts {
  email: string;
  fresh: boolean;
}

/** The account's e-mail and whether it signed in less than 15 minutes ago. */
export async function readAccount(now = Date.now()): Promise<AccountFacts> {
  try {
    const { data, error } = await backendClient.auth.getUser();
    if (error || !data.user) return { email: '', fresh: false };
    const signedIn = Date.parse(data.user.last_sign_in_at ?? '');
    return {
      email: data.user.email ?? '',
      fresh: Number.isFinite(signedIn) && now - signedIn < FRESH_MS,
    };
  } catch {
    return { email: '', fresh: false };
  }
}

export interface ResetEntries {
  fresh: boolean;
  mode: ProofMode;
  password: string;
  code: string;
  pin: string;
  repeat: string;
}

/** The first problem with the entries, or null. */
export function checkReset(e: ResetEntries): string | null {
  return firstError(
    validatePin(e.pin),
    e.pin && e.repeat && e.pin !== e.repeat && translate('pin.pinMismatch'),
    !e.fresh && e.mode === 'password' && validateNewPassword(e.password),
    !e.fresh &&
      e.mode === 'email' &&
      !new RegExp(`^[0-9]{${CODE_LENGTH}}$`).test(e.code) &&
      translate('pin.resetCodeWrong'),
  );
}

const orFallback = (message: string | undefined, fallback: string) =>
  message && message.trim() ? message : fallback;

/** Sends a one-time code to the account e-mail; throws the message to show. */
export async function sendCode(email: string, captchaToken: string): Promise<void> {
  const { error } = await backendClient.auth.signInWithOtp({
    email,
    options: {
      shouldCreateUser: false,
      emailRedirectTo: `${window.location.origin}/app`,
      captchaToken: captchaToken || undefined,
    },
  });
  if (error) throw new Error(orFallback(error.message, translate('pin.resetSendFailed')));
}

/** Proves the account again; throws the message to show. */
export async function proveAccount(
  mode: ProofMode,
  email: string,
  secret: string,
  captchaToken: string,
): Promise<void> {
  const options = { captchaToken: captchaToken || undefined };
  const { error } =
    mode === 'password'
      ? await backendClient.auth.signInWithPassword({ email, password: secret, options })
      : await backendClient.auth.verifyOtp({ email, token: secret, type: 'email', options });
  if (error) {
    const fallback = translate(
      mode === 'password' ? 'pin.resetWrongPassword' : 'pin.resetCodeInvalid',
    );
    throw new Error(orFallback(error.message, fallback));
  }
}

/** Sets the new owner PIN on the backend; throws the message to show. */
export async function resetOwnerPin(pin: string): Promise<void> {
  let failure: string | null = null;
  try {
    const { error } = await backendClient.rpc('reset_owner_pin', { p_pin: pin });
    if (error) failure = error.message;
  } catch (error) {
    failure = messageOf(error);
  }
  if (failure !== null) throw new Error(mapBackendMessage(failure));
}
