/**
 * Local storage holds two kinds of entry: what exists nowhere else until it is sent (queued
 * sales and changes, parked carts, the session's stores) and copies that can be fetched again
 * (the read cache). The copies must never take the room the others need: the read cache keeps
 * them within its budget, and they are dropped whole here when a store that cannot lose its entry
 * finds the storage full.
 */

/** Prefix of every read-cache entry's key. */
export const CACHE_ENTRY_PREFIX = 'kudiro-cache:';

/** Removes every read-cache entry, to make room; never fails. Returns how many were removed. */
export function dropCachedCopies(): number {
  try {
    const keys: string[] = [];
    for (let i = 0; i < localStorage.length; i += 1) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(CACHE_ENTRY_PREFIX)) keys.push(key);
    }
    for (const key of keys) localStorage.removeItem(key);
    return keys.length;
  } catch {
    return 0;
  }
}

/**
 * Writes an entry that must not be lost; when the storage is full, drops the cached copies and
 * tries once more. Throws when even that fails.
 */
export function writeKeepingRoom(key: string, text: string): void {
  try {
    localStorage.setItem(key, text);
  } catch (full) {
    if (dropCachedCopies() === 0) throw full;
    localStorage.setItem(key, text);
  }
}
