import { invokeHost, isDesktop } from './host';

// Keeps String.fromCharCode's argument list short enough for every script engine.
const BLOCK = 8192;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let start = 0; start < bytes.length; start += BLOCK) {
    binary += String.fromCharCode(...bytes.subarray(start, start + BLOCK));
  }
  return btoa(binary);
}

async function toBytes(content: string | Blob): Promise<Uint8Array> {
  if (typeof content === 'string') return new TextEncoder().encode(content);
  return new Uint8Array(await content.arrayBuffer());
}

function download(name: string, content: string | Blob): void {
  const blob =
    typeof content === 'string'
      ? new Blob([content], { type: 'text/plain;charset=utf-8' })
      : content;
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = name;
  anchor.style.display = 'none';
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/**
 * Saves a document the page produced: text, a binary object or a "data:" address.
 * Inside the host the user picks the file in the native dialog (false when cancelled
 * or failed); outside it is a browser download.
 */
export async function saveFile(name: string, content: string | Blob): Promise<boolean> {
  try {
    const body =
      typeof content === 'string' && content.startsWith('data:')
        ? await (await fetch(content)).blob()
        : content;
    if (!isDesktop()) {
      download(name, body);
      return true;
    }
    const data = bytesToBase64(await toBytes(body));
    return (await invokeHost('save_file', { name, data })) !== null;
  } catch (error) {
    console.error('could not save document', error);
    return false;
  }
}
