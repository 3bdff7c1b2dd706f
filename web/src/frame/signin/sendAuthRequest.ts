import { apiUrl } from '../../shell/urls';
import { loadBackendClient } from '../backend/client';
import type { AuthMode } from './authRules';

export type AuthOutcome =
  /** Signed in (or the new password set): on to the till. */
  | { kind: 'open' }
  /** Sign-up waits for the confirmation link. */
  | { kind: 'confirm' }
  /** A reset link is on its way, if the address has an account. */
  | { kind: 'resetSent' };

/** A refusal of the authentication service, with its own words. */
export class AuthRefusal extends Error {}

function refuse(error: { message?: string } | null): void {
  if (error) throw new AuthRefusal(error.message || 'Something went wrong. Please try again.');
}

/**
 * Sends the request of one mode. The e-mail goes trimmed, the password exactly as
 * typed; the CAPTCHA token only when there is one. Throws `AuthRefusal`.
 */
export async function sendAuthRequest(
  mode: AuthMode,
  email: string,
  password: string,
  captchaToken: string,
): Promise<AuthOutcome> {
  const address = email.trim();
  const token = captchaToken || undefined;
  const { auth } = await loadBackendClient();
  switch (mode) {
    case 'in': {
      const { error } = await auth.signInWithPassword({
        email: address,
        password,
        options: { captchaToken: token },
      });
      refuse(error);
      return { kind: 'open' };
    }
    case 'up': {
      const { data, error } = await auth.signUp({
        email: address,
        password,
        options: { emailRedirectTo: apiUrl('/app'), captchaToken: token },
      });
      refuse(error);
      return data.session ? { kind: 'open' } : { kind: 'confirm' };
    }
    case 'forgot': {
      const { error } = await auth.resetPasswordForEmail(address, {
        redirectTo: apiUrl('/auth'),
        captchaToken: token,
      });
      refuse(error);
      return { kind: 'resetSent' };
    }
    case 'recover': {
      const { error } = await auth.updateUser({ password });
      refuse(error);
      return { kind: 'open' };
    }
  }
}
