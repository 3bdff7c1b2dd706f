// A password-reset link opens the page with the new session in the address's fragment.
// The auth client reads and clears that fragment as soon as it starts, so what it
// said is noted here first, when the code loads.

interface Arrival {
  /** The page was opened from a reset link that carried a session. */
  recovery: boolean;
  /** The reason a mail link was refused (expired, used already), as the service gave it. */
  linkError: string | null;
}

function readArrival(fragment: string): Arrival {
  const params = new URLSearchParams(fragment.replace(/^#/, ''));
  return {
    recovery: params.get('type') === 'recovery' && params.has('access_token'),
    linkError: params.get('error_description'),
  };
}

let arrival: Arrival =
  typeof window === 'undefined'
    ? { recovery: false, linkError: null }
    : readArrival(window.location.hash);

/** Whether this page load came from a reset link and has not set the password yet. */
export function arrivedForRecovery(): boolean {
  return arrival.recovery;
}

/** The refusal of a mail link this page was opened from, handed out once. */
export function takeLinkError(): string | null {
  const message = arrival.linkError;
  arrival = { ...arrival, linkError: null };
  return message;
}

/** The new password is set; the page behaves like any other from now on. */
export function recoveryDone(): void {
  arrival = { ...arrival, recovery: false };
}
