import { invokeHost, isDesktop } from './host';

/** Opens a web or mail address outside the interface. Never rejects. */
export async function openLink(url: string): Promise<void> {
  if (!isDesktop()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  try {
    await invokeHost('open_external', { url });
  } catch (error) {
    console.error('could not open link', error);
  }
}

const WEB_ADDRESS = /^https?:\/\//i;

/**
 * Inside the host, sends every web address that leaves the interface (anchors and
 * window.open alike) to the system browser, so the web view never navigates away.
 * Returns the function that undoes it; outside the host it does nothing.
 */
export function routeExternalLinks(): () => void {
  if (!isDesktop()) return () => {};

  const onClick = (event: MouseEvent) => {
    const target = event.target;
    const element = target instanceof Element ? target : (target as Node | null)?.parentElement;
    const anchor = element?.closest('a[href]');
    const href = anchor?.getAttribute('href');
    if (!href || !WEB_ADDRESS.test(href) || href.startsWith(window.location.origin)) return;
    event.preventDefault();
    void openLink(href);
  };

  const originalOpen = window.open;
  const routedOpen = (url?: string | URL, target?: string, features?: string): Window | null => {
    const address = url === undefined || url === null ? '' : String(url);
    if (WEB_ADDRESS.test(address)) {
      void openLink(address);
      return null;
    }
    return originalOpen.call(window, address, target ?? '_blank', features);
  };

  document.addEventListener('click', onClick, true);
  window.open = routedOpen;
  return () => {
    document.removeEventListener('click', onClick, true);
    window.open = originalOpen;
  };
}
