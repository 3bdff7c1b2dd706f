import { mapBackendMessage } from '../pos/backendMessage';

/** Throws a backend error part as a message a screen can show. */
export function failRead(error: { message: string }): never {
  throw new Error(mapBackendMessage(error.message));
}
