/**
 * The click-to-chat link for a receipt: the customer's phone digits (none opens the
 * contact picker) and the receipt text. `base` is the configured click-to-chat address.
 */
export function whatsappLink(base: string, phone: string | null | undefined, text: string): string {
  const digits = (phone ?? '').replace(/\D/g, '');
  return `${base.replace(/\/+$/, '')}/${digits}?text=${encodeURIComponent(text)}`;
}
