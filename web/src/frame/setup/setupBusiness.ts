import { mapBackendMessage, messageOf } from '../../till/pos/backendMessage';
import { backendClient } from '../backend/client';
import { translate } from '../i18n/translate';
import { limits } from '../validate/limits';
import { validateCurrency, validatePin, validateText } from '../validate/rules';
import { cleanText, firstError } from '../validate/text';
import { sortPaymentMethods } from './paymentMethods';

export interface SetupEntries {
  name: string;
  currency: string;
  storeName: string;
  storeType: 'direct' | 'approval';
  ownerName: string;
  pin: string;
  paymentMethods: string[];
}

/** The first problem with the entries, or null. */
export function checkSetup(entries: SetupEntries): string | null {
  return firstError(
    validateText(entries.name, translate('setup.businessName'), limits.businessName),
    validateCurrency(entries.currency),
    validateText(entries.storeName, translate('setup.storeName'), limits.storeName),
    validateText(entries.ownerName, translate('setup.yourName'), limits.name),
    validatePin(entries.pin),
  );
}

/** The arguments of the set-up call, with free text cleaned. */
export function setupArguments(entries: SetupEntries): Record<string, unknown> {
  return {
    p_name: cleanText(entries.name, limits.businessName),
    p_currency: entries.currency.trim(),
    p_store_name: cleanText(entries.storeName, limits.storeName),
    p_store_type: entries.storeType,
    p_owner_name: cleanText(entries.ownerName, limits.name),
    p_pin: entries.pin,
    p_payment_methods: sortPaymentMethods(['cash', ...entries.paymentMethods]),
  };
}

/** Creates the business, its first store and its owner; throws the message to show. */
export async function createBusiness(entries: SetupEntries): Promise<void> {
  let failure: string | null = null;
  try {
    const { error } = await backendClient.rpc('setup_business', setupArguments(entries));
    if (error) failure = error.message;
  } catch (error) {
    failure = messageOf(error);
  }
  if (failure !== null) throw new Error(mapBackendMessage(failure));
}
