import { describe, expect, it } from 'vitest';
import { whatsappLink } from './whatsapp';

describe('WhatsApp link', () => {
  it.each([
    [
      '+265 999-123 456',
      'Total & net\n*5*',
      'https://chat.example/265999123456?text=Total%20%26%20net%0A*5*',
    ],
    [null, 'a', 'https://chat.example/?text=a'],
  ])('%s', (phone, text, link) => {
    expect(whatsappLink('https://chat.example/', phone, text)).toBe(link);
  });
});
