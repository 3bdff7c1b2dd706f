/** WhatsApp's click-to-chat address; the phone digits and the text are added to it. */
export const WHATSAPP_CHAT_BASE = 'https://wa.me';
