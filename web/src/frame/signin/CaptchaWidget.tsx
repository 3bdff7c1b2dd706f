import { useEffect, useImperativeHandle, useRef, type Ref } from 'react';
import { env } from '../../env';
import { loadTurnstile, type Turnstile } from './turnstile';

export interface CaptchaHandle {
  /** The current token, or the next one; empty after 6 s without one. */
  getToken: () => Promise<string>;
  /** Forgets the token and asks for a fresh challenge. */
  reset: () => void;
}

const TOKEN_WAIT_MS = 6000;

/** Whether this build shows a CAPTCHA at all. */
export const captchaConfigured = env.captchaSiteKey !== '';

type Props = { action?: string; ref?: Ref<CaptchaHandle> };

/** The CAPTCHA challenge; renders nothing when the build has no site key. */
export function CaptchaWidget({ action = 'auth', ref }: Props) {
  const container = useRef<HTMLDivElement>(null);
  const state = useRef<{
    token: string;
    waiting: Array<(token: string) => void>;
    api: Turnstile | null;
    widgetId: string | undefined;
  }>({ token: '', waiting: [], api: null, widgetId: undefined });

  useImperativeHandle(
    ref,
    () => ({
      getToken: () => {
        const own = state.current;
        if (!captchaConfigured) return Promise.resolve('');
        if (own.token) return Promise.resolve(own.token);
        return new Promise<string>((resolve) => {
          const timer = setTimeout(() => {
            own.waiting = own.waiting.filter((waiter) => waiter !== deliver);
            resolve('');
          }, TOKEN_WAIT_MS);
          const deliver = (token: string) => {
            clearTimeout(timer);
            resolve(token);
          };
          own.waiting.push(deliver);
        });
      },
      reset: () => {
        const own = state.current;
        own.token = '';
        if (own.api && own.widgetId !== undefined) own.api.reset(own.widgetId);
      },
    }),
    [],
  );

  useEffect(() => {
    if (!captchaConfigured) return undefined;
    const own = state.current;
    let live = true;
    void loadTurnstile().then((api) => {
      if (!live || !api || !container.current) return;
      own.api = api;
      own.widgetId = api.render(container.current, {
        sitekey: env.captchaSiteKey,
        action,
        callback: (token) => {
          own.token = token;
          const waiting = own.waiting;
          own.waiting = [];
          for (const deliver of waiting) deliver(token);
        },
        'expired-callback': () => {
          own.token = '';
        },
        'error-callback': () => {
          own.token = '';
        },
      });
    });
    return () => {
      live = false;
      if (own.api && own.widgetId !== undefined) own.api.remove(own.widgetId);
      own.widgetId = undefined;
      own.token = '';
    };
  }, [action]);

  if (!captchaConfigured) return null;
  return <div ref={container} className="flex min-h-[65px] justify-center" />;
}
