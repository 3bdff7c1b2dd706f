// The sign-in page's rules, apart from the screen: which gate key an attempt uses,
// what a failure costs and what the person is told.
import type { TextKey } from '../i18n/translate';

export type AuthMode = 'in' | 'up' | 'forgot' | 'recover';

const GATE_PREFIX: Readonly<Record<Exclude<AuthMode, 'recover'>, string>> = {
  in: 'signin',
  up: 'signup',
  forgot: 'reset',
};

/** The attempt-gate key of a mode and typed address; empty for `recover`, which is never gated. */
export function gateKeyFor(mode: AuthMode, email: string): string {
  if (mode === 'recover') return '';
  return `${GATE_PREFIX[mode]}:${email.trim().toLowerCase()}`;
}

export function isRateLimit(message: string): boolean {
  return /rate limit|too many/i.test(message);
}

/** A failure that costs a gated attempt: how, or null when it costs nothing. */
export function failureCost(mode: AuthMode, message: string): 'server-block' | 'failure' | null {
  if (mode === 'recover') return null;
  if (isRateLimit(message)) return 'server-block';
  return mode === 'in' ? 'failure' : null;
}

/** What to tell after a failed request: a text key, or the service's own words. */
export function failureNotice(mode: AuthMode, message: string): TextKey | { raw: string } {
  if (mode === 'in' && /invalid login credentials|email not confirmed/i.test(message)) {
    return 'auth.invalidCredentials';
  }
  if (isRateLimit(message)) return 'errors.tooManyAttempts';
  return { raw: message };
}
