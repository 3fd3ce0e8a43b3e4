/**
 * A local-storage entry that says this machine holds a stored session. The page's
 * first paint reads it synchronously, before any script bundle has loaded, to draw
 * "Loading…" rather than the sign-in screen while the credential store is asked
 * (the store itself is reachable only asynchronously, through the host). It holds
 * no secret and decides nothing: `initAuth` still restores, or not, from the store.
 */
export const SIGNED_IN_HINT_KEY = 'kudiro-signed-in';

export function rememberSignedIn(): void {
  try {
    localStorage.setItem(SIGNED_IN_HINT_KEY, '1');
  } catch {
    // Storage unavailable: the next start paints the sign-in screen until the restore answers.
  }
}

export function forgetSignedIn(): void {
  try {
    localStorage.removeItem(SIGNED_IN_HINT_KEY);
  } catch {
    // Nothing could have been kept there either.
  }
}
