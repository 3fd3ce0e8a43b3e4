import { isNetworkFailure } from '../api/apiErrorMessage';
import { currentBusinessScope } from '../session/SessionStore';

export interface CacheEntry<T = unknown> {
  data: T;
  /** ISO 8601 time the entry was stored. */
  cachedAt: string;
}

interface StoredEntry<T> extends CacheEntry<T> {
  /** The business whose answer this is; no other business is ever given it. */
  scope?: string | null;
}

export const cacheEntryKey = (key: string) => `kudiro-cache:${key}`;

/** Keeps the last good answer of a list query; never fails. */
function put<T>(key: string, data: T): void {
  const entry: StoredEntry<T> = { data, cachedAt: new Date().toISOString(), scope: currentBusinessScope() };
  try {
    localStorage.setItem(cacheEntryKey(key), JSON.stringify(entry));
  } catch {
    // Full or blocked storage: the cache is a convenience, the answer is still shown.
  }
}

/** The last good answer for this key, for the signed-in business; null when there is none. */
function get<T = unknown>(key: string): CacheEntry<T> | null {
  try {
    const text = localStorage.getItem(cacheEntryKey(key));
    if (text === null) return null;
    const entry = JSON.parse(text) as StoredEntry<T> | null;
    if (entry === null || typeof entry !== 'object' || !('data' in entry)) return null;
    if ((entry.scope ?? null) !== currentBusinessScope()) return null;
    return { data: entry.data, cachedAt: entry.cachedAt };
  } catch {
    return null;
  }
}

/** What is kept of an answer: an object answer as it came, a bare list as {data}. */
function cacheable(body: unknown): unknown {
  return Array.isArray(body) ? { data: body } : body;
}

export interface ReadThroughAnswer {
  /** The service's answer, or, when it could not be reached, the answer kept for the same key. */
  body: unknown;
  /** When the kept answer shown was stored; null for the service's own answer. */
  cachedAt: string | null;
}

/**
 * Reads through the cache: asks the service and keeps its answer under `key`; when no answer
 * comes at all (offline), gives the answer last kept under `key` instead. A refusal from the
 * service, or no answer with nothing kept, is thrown as it came.
 */
async function readThrough(key: string, load: () => Promise<unknown>): Promise<ReadThroughAnswer> {
  try {
    const body = await load();
    put(key, cacheable(body));
    return { body, cachedAt: null };
  } catch (failure) {
    const cached = isNetworkFailure(failure) ? get(key) : null;
    if (!cached) throw failure;
    return { body: cached.data, cachedAt: cached.cachedAt };
  }
}

export const ReadCache = { put, get, readThrough };
