const NETWORK_FAILURES = [
  'failed to fetch',
  'networkerror',
  'network request failed',
  'load failed',
  'fetch failed',
  'timeout',
];

/** True when a failure message means the request never got an answer. */
export function isNetworkError(message: string): boolean {
  const text = message.toLowerCase();
  return NETWORK_FAILURES.some((needle) => text.includes(needle));
}
