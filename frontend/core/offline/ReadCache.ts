import { isNetworkFailure } from '../api/apiErrorMessage';
import { currentBusinessScope } from '../session/SessionStore';
import { CACHE_ENTRY_PREFIX } from '../store/disposableStorage';

export interface CacheEntry<T = unknown> {
  data: T;
  /** ISO 8601 time the entry was stored. */
  cachedAt: string;
}

interface StoredEntry<T> extends CacheEntry<T> {
  /** The business whose answer this is; no other business is ever given it. */
  scope?: string | null;
}

export const cacheEntryKey = (key: string) => `${CACHE_ENTRY_PREFIX}${key}`;

/** Characters all cached copies may take together; the rest of the storage is kept for what must not be lost. */
export const CACHE_BUDGET_CHARS = 1_000_000;

// The cached entries this cache wrote, oldest first, with their sizes.
const INDEX_KEY = `${CACHE_ENTRY_PREFIX}#index`;
type IndexEntry = [storageKey: string, size: number];

function readIndex(): IndexEntry[] {
  try {
    const list: unknown = JSON.parse(localStorage.getItem(INDEX_KEY) ?? '[]');
    if (!Array.isArray(list)) return [];
    return list.filter((e): e is IndexEntry => Array.isArray(e) && typeof e[0] === 'string' && typeof e[1] === 'number');
  } catch {
    return [];
  }
}

export interface PutOptions {
  /**
   * Entries this one must never push out: when it fits the budget only without one of
   * them, it is not kept (a part of a list gives way to the whole list it came from).
   */
  sparing?: readonly string[];
}

/** Keeps the last good answer of a list query, dropping the oldest answers beyond the budget; never fails. */
function put<T>(key: string, data: T, options: PutOptions = {}): void {
  const entry: StoredEntry<T> = { data, cachedAt: new Date().toISOString(), scope: currentBusinessScope() };
  let text: string;
  try {
    text = JSON.stringify(entry);
  } catch {
    return;
  }
  store(key, text, options);
}

/**
 * `put` for data already written as JSON text (by a row source's worker, for a list too big to
 * stringify on the page): kept as if `put` had been given the parsed data. The text must be JSON.
 */
function putText(key: string, dataText: string, options: PutOptions = {}): void {
  const rest = JSON.stringify({ cachedAt: new Date().toISOString(), scope: currentBusinessScope() });
  store(key, `{"data":${dataText},${rest.slice(1)}`, options);
}

function store(key: string, text: string, options: PutOptions): void {
  const storageKey = cacheEntryKey(key);
  try {
    const spared = new Set((options.sparing ?? []).map(cacheEntryKey));
    spared.delete(storageKey);
    let index = readIndex().filter(([kept]) => kept !== storageKey);
    const sparedSize = index.reduce((sum, [kept, size]) => sum + (spared.has(kept) ? size : 0), 0);
    // What would have to go to make room for it is everything but the spared entries.
    const fits = text.length + sparedSize <= CACHE_BUDGET_CHARS;
    localStorage.removeItem(storageKey);
    if (fits) {
      let total = index.reduce((sum, [, size]) => sum + size, text.length);
      const dropped = new Set<string>();
      for (const [kept, size] of index) {
        if (total <= CACHE_BUDGET_CHARS) break;
        if (spared.has(kept)) continue;
        localStorage.removeItem(kept);
        dropped.add(kept);
        total -= size;
      }
      index = index.filter(([kept]) => !dropped.has(kept));
      try {
        localStorage.setItem(storageKey, text);
        index.push([storageKey, text.length]);
      } catch {
        // Full storage: the cache gives way; the answer is still shown.
      }
    }
    localStorage.setItem(INDEX_KEY, JSON.stringify(index));
  } catch {
    // Blocked storage: the cache is a convenience.
  }
}

/** The last good answer for this key, for the signed-in business; null when there is none. */
function get<T = unknown>(key: string): CacheEntry<T> | null {
  try {
    const text = localStorage.getItem(cacheEntryKey(key));
    return text === null ? null : ownEntry<T>(JSON.parse(text));
  } catch {
    return null;
  }
}

/**
 * The stored text of the entry under `key`, for one too big to parse on the page: whoever parses
 * it (a row source's worker) finds the answer under `data`, and hands the parsed entry (without
 * its data, if need be) to `ownEntry` before showing anything of it.
 */
function keptText(key: string): string | null {
  try {
    return localStorage.getItem(cacheEntryKey(key));
  } catch {
    return null;
  }
}

/** A parsed entry as `get` gives it, or null when it is none or another business's. */
function ownEntry<T = unknown>(parsed: unknown): CacheEntry<T> | null {
  if (parsed === null || typeof parsed !== 'object' || !('data' in parsed)) return null;
  const entry = parsed as StoredEntry<T>;
  if ((entry.scope ?? null) !== currentBusinessScope()) return null;
  return { data: entry.data, cachedAt: entry.cachedAt };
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

export const ReadCache = { put, putText, get, keptText, ownEntry, readThrough };
