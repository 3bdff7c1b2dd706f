// The account session as the authentication client keeps it in local storage. Read
// directly so that signing the device out never waits for the network.

const AUTH_KEY = /^sb-.+-auth-token$/;

function storedKeys(): string[] {
  try {
    const keys: string[] = [];
    for (let i = 0; i < localStorage.length; i += 1) {
      const key = localStorage.key(i);
      if (key && AUTH_KEY.test(key)) keys.push(key);
    }
    return keys;
  } catch {
    return [];
  }
}

/** The account user id of the session this device holds, or null. */
export function storedAccountUserId(): string | null {
  for (const key of storedKeys()) {
    try {
      const session = JSON.parse(localStorage.getItem(key) ?? 'null') as {
        user?: { id?: unknown };
      } | null;
      const id = session?.user?.id;
      if (typeof id === 'string' && id) return id;
    } catch {
      // An unreadable entry names no account.
    }
  }
  return null;
}

/** Removes the stored account session outright. */
export function dropStoredAccountSession(): void {
  for (const key of storedKeys()) {
    try {
      localStorage.removeItem(key);
    } catch {
      // Storage refused: nothing more can be done here.
    }
  }
}
