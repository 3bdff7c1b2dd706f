import { translate } from '../../frame/i18n/translate';

// Messages that give away how the database is built (tables, constraints, functions)
// say nothing a cashier can act on and tell an attacker too much.
const INTERNAL_PHRASES = [
  'permission denied',
  'duplicate key',
  'constraint',
  'does not exist',
  'syntax error',
  'violates check',
  'null value in column',
];
const FUNCTION_MISSING = /function[\s\S]*does not exist/i;
const DATABASE_OBJECT = /\b(?:public|extensions|pg_\w*)\.[a-z]/;
const QUOTED_OBJECT = /\b(?:relation|column|table) "/i;
const MAX_SHOWN = 240;

/** A backend message as the screens may show it. */
export function mapBackendMessage(message: string): string {
  const lower = message.toLowerCase();
  if (lower.includes('new row violates row-level security policy')) {
    return translate('errors.noAccess');
  }
  if (
    INTERNAL_PHRASES.some((phrase) => lower.includes(phrase)) ||
    FUNCTION_MISSING.test(message) ||
    DATABASE_OBJECT.test(message) ||
    QUOTED_OBJECT.test(message) ||
    message.length > MAX_SHOWN
  ) {
    return translate('errors.generic');
  }
  return message;
}

/** The message of anything thrown or answered as an error. */
export function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    return String((error as { message: unknown }).message);
  }
  return String(error);
}

/** True when the backend says the staff session has ended. */
export function isLockedMessage(message: string): boolean {
  return message.toLowerCase().includes('locked');
}
