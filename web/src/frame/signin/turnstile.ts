// Cloudflare Turnstile's client script, loaded once per page on first use.

export interface TurnstileOptions {
  sitekey: string;
  action?: string;
  callback?: (token: string) => void;
  'expired-callback'?: () => void;
  'error-callback'?: () => void;
}

export interface Turnstile {
  render(container: HTMLElement, options: TurnstileOptions): string | undefined;
  reset(widgetId?: string): void;
  remove(widgetId: string): void;
}

const SCRIPT_URL = 'https://challenges.cloudflare.com/turnstile/v0/api.js?render=explicit';

let loading: Promise<Turnstile | null> | null = null;

function current(): Turnstile | null {
  return (globalThis as { turnstile?: Turnstile }).turnstile ?? null;
}

/** The Turnstile client, or null when its script cannot be loaded. Never rejects. */
export function loadTurnstile(): Promise<Turnstile | null> {
  if (current()) return Promise.resolve(current());
  loading ??= new Promise<Turnstile | null>((resolve) => {
    const script = document.createElement('script');
    script.src = SCRIPT_URL;
    script.async = true;
    script.defer = true;
    script.onload = () => resolve(current());
    script.onerror = () => {
      // A later widget may try again, for example once the network is back.
      loading = null;
      script.remove();
      resolve(null);
    };
    document.head.appendChild(script);
  });
  return loading;
}
