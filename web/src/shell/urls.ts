import { env, withoutTrailingSlashes } from '../env';
import { isDesktop } from './host';

/**
 * An absolute address on the public web site: inside the host the page's own
 * origin is private to the till, so links meant for e-mails point at the site.
 */
export function apiUrl(path: string): string {
  const base = isDesktop() ? env.siteOrigin : window.location.origin;
  const suffix = path.startsWith('/') ? path : `/${path}`;
  return withoutTrailingSlashes(base) + suffix;
}

/** Where the newest desktop installer is published for first installations. */
export const installerUrl = `${env.backendUrl}/storage/v1/object/public/tallo-updates/desktop/TalloPOS-latest.exe`;
