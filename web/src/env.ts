// Settings fixed when the interface is built. vite.config.ts copies exactly these
// names from the environment (or the env files) into the bundle; nothing else
// from the build machine's environment can reach the page.

export const BUILD_SETTING_NAMES = [
  'SUPABASE_URL',
  'SUPABASE_PUBLISHABLE_KEY',
  'TALLO_CAPTCHA_SITE_KEY',
  'TALLO_SITE_ORIGIN',
  'TALLO_BACKEND_URL',
] as const;

export type BuildSettingName = (typeof BUILD_SETTING_NAMES)[number];

/** The vendor's public web site, used for links that must open outside the till. */
export const VENDOR_ORIGIN = 'https://tallo.mw';

declare const __TALLO_BUILD_ENV__: Partial<Record<BuildSettingName, string>> | undefined;

const raw: Partial<Record<BuildSettingName, string>> =
  typeof __TALLO_BUILD_ENV__ === 'undefined' ? {} : __TALLO_BUILD_ENV__;

function setting(name: BuildSettingName): string {
  return (raw[name] ?? '').trim();
}

export function withoutTrailingSlashes(value: string): string {
  return value.replace(/\/+$/, '');
}

export interface BuildEnv {
  /** Backend project address; required. */
  supabaseUrl: string;
  /** Public client key of the backend (a JWT or an opaque publishable key); required. */
  supabasePublishableKey: string;
  /** CAPTCHA site key; empty means no CAPTCHA widget. */
  captchaSiteKey: string;
  /** Base of absolute links handed out from inside the desktop till. */
  siteOrigin: string;
  /** Base of the public installer download. */
  backendUrl: string;
}

export const env: BuildEnv = {
  supabaseUrl: setting('SUPABASE_URL'),
  supabasePublishableKey: setting('SUPABASE_PUBLISHABLE_KEY'),
  captchaSiteKey: setting('TALLO_CAPTCHA_SITE_KEY'),
  siteOrigin: withoutTrailingSlashes(setting('TALLO_SITE_ORIGIN')) || VENDOR_ORIGIN,
  backendUrl:
    withoutTrailingSlashes(setting('TALLO_BACKEND_URL')) ||
    withoutTrailingSlashes(setting('SUPABASE_URL')),
};
