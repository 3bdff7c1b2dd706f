import { asText } from './limits';

export type Payload = 'json' | 'sql';

const SQL_PATTERNS = [
  /;\s*(?:select|insert|update|delete|drop|truncate|alter|create|grant|revoke|copy|merge|call)\b/i,
  /\bunion\s+(?:all\s+)?select\b/i,
  // The always-true test of a classic injection: or 1=1, or 'a'='a'.
  /\bor\s+(?:'[^']*'|"[^"]*"|\d+(?:\.\d+)?)\s*=\s*(?:'[^']*'|"[^"]*"|\d+(?:\.\d+)?)/i,
  /\/\*[\s\S]*?\*\//,
];

function isJsonStructure(text: string): boolean {
  const braces = text.startsWith('{') && text.endsWith('}');
  const brackets = text.startsWith('[') && text.endsWith(']');
  if (!braces && !brackets) return false;
  try {
    const parsed: unknown = JSON.parse(text);
    return typeof parsed === 'object' && parsed !== null;
  } catch {
    return false;
  }
}

/** Recognises text that is code rather than something a shop would type. */
export function detectPayload(value: unknown): Payload | null {
  const text = asText(value).trim();
  if (!text) return null;
  if (isJsonStructure(text)) return 'json';
  if (SQL_PATTERNS.some((pattern) => pattern.test(text))) return 'sql';
  return null;
}
