import { isDesktop } from './host';

const HIDDEN_FRAME =
  'position:fixed;right:0;bottom:0;width:1px;height:1px;border:0;opacity:0;pointer-events:none';

/**
 * Prints a complete HTML document. Inside the host through an invisible frame;
 * outside through a small window (false when the browser would not open one).
 */
export function printHtml(html: string): boolean {
  if (!isDesktop()) {
    const win = window.open('', '_blank', 'width=380,height=640');
    if (!win) return false;
    win.document.write(html);
    win.document.close();
    return true;
  }

  const frame = document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.setAttribute('style', HIDDEN_FRAME);
  frame.srcdoc = html;
  frame.addEventListener(
    'load',
    () => {
      setTimeout(() => {
        try {
          frame.contentWindow?.focus();
          frame.contentWindow?.print();
        } catch (error) {
          console.error('could not print', error);
        } finally {
          // The print dialog may still be reading the frame; keep it a good while.
          setTimeout(() => frame.remove(), 60000);
        }
      }, 120);
    },
    { once: true },
  );
  document.body.appendChild(frame);
  return true;
}
