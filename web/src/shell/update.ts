import { invokeHost, isDesktop, type UpdateOffer } from './host';

/** The newer release on offer, or null (also outside the host and on any failure). */
export async function checkUpdate(): Promise<UpdateOffer | null> {
  if (!isDesktop()) return null;
  try {
    return await invokeHost('check_update');
  } catch {
    return null;
  }
}

/** Downloads, verifies and starts the installer; the host ends itself on success. */
export async function installUpdate(): Promise<void> {
  await invokeHost('install_update');
}
