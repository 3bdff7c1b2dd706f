import { translate } from '../i18n/translate';
import { formatNumber } from '../format/number';
import { asText, hasControlCharacter, hasUnsafeCharacter, limits } from './limits';
import { detectPayload } from './payload';
import { utf8Length, type Message } from './text';

// Every validator answers the first problem as a translated message, or null when the input
// is acceptable. None of them throws, whatever it is handed.

export function validateText(value: unknown, label: string, limit: number = limits.note): Message {
  const text = asText(value).trim();
  if (!text) return translate('validate.required', { label });
  if (text.length > limit) return translate('validate.tooLong', { label, max: limit });
  if (hasUnsafeCharacter(text)) return translate('validate.unsafe', { label });
  if (detectPayload(text)) return translate('validate.payload', { label });
  return null;
}

export function validateOptionalText(
  value: unknown,
  label: string,
  limit: number = limits.note,
): Message {
  return asText(value).trim() ? validateText(value, label, limit) : null;
}

const EMAIL =
  /^[A-Za-z0-9_%+-]+(?:\.[A-Za-z0-9_%+-]+)*@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,63}$/;

export function validateEmail(value: unknown): Message {
  const text = asText(value).trim();
  if (!text) return translate('validate.emailRequired');
  if (text.length > limits.email) return translate('validate.emailTooLong');
  if (hasUnsafeCharacter(text) || detectPayload(text)) return translate('validate.emailChars');
  const at = text.indexOf('@');
  if (at <= 0 || at > 64 || !EMAIL.test(text)) return translate('validate.emailInvalid');
  return null;
}

/** A password given to sign in; the backend hashes at most 72 bytes, so longer ones are refused. */
export function validatePassword(value: unknown): Message {
  const text = asText(value);
  const tooLong = () => translate('validate.passwordLong', { max: limits.password });
  if (!text) return translate('validate.passwordRequired');
  if (text.length > limits.password) return tooLong();
  if (hasControlCharacter(text)) return translate('validate.passwordChars');
  if (utf8Length(text) > limits.passwordBytes) return tooLong();
  if (detectPayload(text)) return translate('validate.passwordChars');
  return null;
}

const MIN_NEW_PASSWORD = 8;
const LETTER = /[A-Za-z\u00c0-\u024f]/;
const DIGIT = /[0-9]/;

export function validateNewPassword(value: unknown): Message {
  const problem = validatePassword(value);
  if (problem) return problem;
  const text = asText(value);
  if (text.length < MIN_NEW_PASSWORD) {
    return translate('validate.passwordShort', { min: MIN_NEW_PASSWORD });
  }
  if (!LETTER.test(text) || !DIGIT.test(text)) return translate('validate.passwordPattern');
  return null;
}

const PIN = new RegExp(`^[0-9]{${limits.pinMin},${limits.pinMax}}$`);

export function validatePin(value: unknown): Message {
  const text = asText(value);
  if (!text.trim()) return translate('validate.pinRequired');
  if (!PIN.test(text)) {
    return translate('validate.pinRange', { min: limits.pinMin, max: limits.pinMax });
  }
  return null;
}

const PHONE = new RegExp(`^[0-9+() -]{6,${limits.phone}}$`);

export function validatePhone(value: unknown, required = false): Message {
  const text = asText(value).trim();
  if (!text) return required ? translate('validate.phoneRequired') : null;
  if (text.length > limits.phone) return translate('validate.phoneLength', { max: limits.phone });
  if (!PHONE.test(text)) return translate('validate.phoneChars');
  return null;
}

export type AmountRules = {
  /** The field's name as shown, already translated. */
  label: string;
  required?: boolean;
  integer?: boolean;
  min?: number;
  max?: number;
};

const AMOUNT = /^-?\d{1,12}(?:\.\d{1,2})?$/;

export function validateAmount(value: unknown, rules: AmountRules): Message {
  const { label, required = false, integer = false, min = 0, max = limits.money } = rules;
  const text = asText(value).trim();
  if (!text) return required ? translate('validate.required', { label }) : null;
  if (!AMOUNT.test(text)) return translate('validate.amountNumber', { label });
  const amount = Number(text);
  if (integer && !Number.isInteger(amount)) return translate('validate.amountWhole', { label });
  if (amount < min) return translate('validate.amountMin', { label, min: formatNumber(min) });
  if (amount > max) return translate('validate.amountMax', { label, max: formatNumber(max) });
  return null;
}

const SKU = new RegExp(`^[A-Za-z0-9._ -]{1,${limits.sku}}$`);

/** An item code is optional; when given it must be something a scanner or label can carry. */
export function validateSku(value: unknown): Message {
  const text = asText(value).trim();
  if (!text) return null;
  return SKU.test(text) ? null : translate('validate.skuInvalid');
}

export function validateCurrency(value: unknown): Message {
  const text = asText(value).trim();
  if (!text) return null;
  if (text.length > limits.currency) {
    return translate('validate.currencyLength', { max: limits.currency });
  }
  if (hasUnsafeCharacter(text) || detectPayload(text)) return translate('validate.currencyChars');
  return null;
}
