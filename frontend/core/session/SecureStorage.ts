import { invokeHost } from '../host/invokeHost';

/** The three values a session keeps in the desktop's credential store. */
export type SecureKey = 'access_token' | 'refresh_token' | 'user_json';

/** Local-storage entry that holds a value the credential store would not take. */
export const fallbackEntry = (key: string) => `kudiro-auth-fallback:${key}`;

// Only the user record may land in local storage: it holds no secret. Tokens
// that the credential store refuses live in this table, for this run only.
const LOCAL_FALLBACK_KEYS: ReadonlySet<string> = new Set(['user_json']);
const sessionMemory = new Map<string, string>();

const reason = (error: unknown) => (error instanceof Error ? error.message : String(error));

function removeFallbackEntry(key: string): void {
  try {
    localStorage.removeItem(fallbackEntry(key));
  } catch {
    // Storage unavailable: nothing was kept there either.
  }
}

function readFallbackEntry(key: string): string | null {
  try {
    return localStorage.getItem(fallbackEntry(key));
  } catch {
    return null;
  }
}

async function put(key: SecureKey, value: string): Promise<void> {
  try {
    await invokeHost('secure_set', { key, value });
    removeFallbackEntry(key);
    sessionMemory.delete(key);
  } catch (error) {
    console.warn(`[secureStorage] could not store "${key}" in the credential store: ${reason(error)}`);
    if (LOCAL_FALLBACK_KEYS.has(key)) {
      try {
        localStorage.setItem(fallbackEntry(key), value);
      } catch {
        sessionMemory.set(key, value);
      }
    } else {
      sessionMemory.set(key, value);
    }
  }
}

async function read(key: SecureKey): Promise<string | null> {
  let stored: string | null = null;
  try {
    const result = await invokeHost<unknown>('secure_get', { key });
    stored = typeof result === 'string' ? result : null;
  } catch (error) {
    console.warn(`[secureStorage] could not read "${key}" from the credential store: ${reason(error)}`);
  }
  if (stored !== null) return stored;
  return sessionMemory.get(key) ?? readFallbackEntry(key);
}

async function remove(key: SecureKey): Promise<void> {
  try {
    await invokeHost('secure_delete', { key });
  } catch (error) {
    console.warn(`[secureStorage] could not delete "${key}" from the credential store: ${reason(error)}`);
  }
  sessionMemory.delete(key);
  removeFallbackEntry(key);
}

/** Forgets the in-memory copies (a fresh start of the front end, in tests). */
function forgetSessionMemory(): void {
  sessionMemory.clear();
}

export const SecureStorage = { put, read, remove, forgetSessionMemory };
