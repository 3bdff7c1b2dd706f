import type { QueryClient } from '@tanstack/react-query';
import { backendClient } from '../backend/client';
import { getDeviceId } from '../backend/device';
import { staffSessionKey } from '../backend/staffSession';
import { dropStoredAccountSession, storedAccountUserId } from './accountSession';

// A till with a dead connection must still be able to leave the account; a request
// that hangs is given up after this long.
const NETWORK_WAIT_MS = 5000;

function withinWait(work: PromiseLike<unknown>): Promise<void> {
  return new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, NETWORK_WAIT_MS);
    Promise.resolve(work)
      .catch(() => undefined)
      .finally(() => {
        clearTimeout(timer);
        resolve();
      });
  });
}

/**
 * Locks this device on the backend, forgets the staff session and signs the device out
 * of the account, then goes to sign-in. Never stops half-way for want of a network.
 */
export async function signOutDevice(
  queryClient: QueryClient,
  goToSignIn: () => void | Promise<void>,
): Promise<void> {
  // Running reads are stopped first, so no late answer refills the emptied cache.
  await queryClient.cancelQueries().catch(() => undefined);
  const userId = storedAccountUserId();
  await withinWait(
    (async () => {
      await backendClient.rpc('lock_device', { p_device_id: getDeviceId() });
    })(),
  );
  if (userId) {
    try {
      localStorage.removeItem(staffSessionKey(userId));
    } catch {
      // Storage refused: there is no record to remove.
    }
  }
  queryClient.clear();
  // The local scope removes the stored session before it tries the network.
  await withinWait(backendClient.auth.signOut({ scope: 'local' }));
  dropStoredAccountSession();
  await goToSignIn();
}
