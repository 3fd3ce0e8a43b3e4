import { useCallback, useEffect, useRef, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { ReadCache } from '../core/offline/ReadCache';
import { describeFailure } from './fashionAlerts';

/** What a load decided: a list to show (offline when it came from the cache), or nothing new. */
export type FashionListOutcome<T> = { list: T[]; offline: boolean } | null;

/**
 * How a screen keeps its list in the read cache: `keep` trims a record to what the
 * screen draws, so long lists fit the cache; `restore` reads a kept record back
 * (null drops it).
 */
export interface CachedCopy<T> {
  keep: (record: T) => unknown;
  restore: (kept: unknown) => T | null;
  /** A fresh list asked for at `askedAt` (ms) has come from the service (kept now or soon). */
  kept?: (askedAt: number) => void;
  /** A list kept from an answer asked for at `askedAt` has just been read back from the cache. */
  restored?: (askedAt: number) => void;
}

/**
 * A list kept under another key that holds every record of this one (every order, for
 * one stage's orders): offline, the newer of the two is shown, the wider one cut down
 * to the records `accept` lets through. This list's own copy never pushes it out of
 * the cache.
 */
export interface WiderCopy<T> {
  cacheKey: string;
  accept: (record: T) => boolean;
}

function wholeRecords<T>(): CachedCopy<T> {
  return { keep: (record) => record, restore: (kept) => kept as T };
}

/** When a loaded list is written to the read cache: `write` does it. */
export type ListKeeper = (write: () => void) => void;

export const keepNow: ListKeeper = (write) => write();

/**
 * Once the answer has been drawn: a board of 10,000 orders takes tens of
 * milliseconds to write, which the person waiting for the list should not wait for.
 */
export const keepAfterDrawing: ListKeeper = (write) => {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(write, { timeout: 1000 });
  else setTimeout(write, 0);
};

export interface FashionListOptions<T> {
  copy?: CachedCopy<T>;
  keeper?: ListKeeper;
  wider?: WiderCopy<T>;
}

/** A list as the read cache keeps it, with the time its answer was asked for. */
interface KeptList {
  data: unknown[];
  askedAt?: number;
}

function readKept(cacheKey: string): { records: unknown[]; askedAt: number } | null {
  const cached = ReadCache.get<KeptList>(cacheKey);
  if (!cached) return null;
  const askedAt = cached.data?.askedAt;
  // A copy kept before the time was recorded counts from when it was stored.
  return { records: listOf<unknown>(cached.data), askedAt: typeof askedAt === 'number' ? askedAt : Date.parse(cached.cachedAt) };
}

/**
 * The load rule of every tailoring list: the service's answer, kept under the
 * query's cache key; on any failure the list last kept there (or the newer wider
 * list, cut down), marked offline; with nothing kept, null (the screen keeps what
 * it shows).
 */
export async function loadFashionList<T>(
  cacheKey: string,
  call: () => Promise<unknown>,
  { copy = wholeRecords<T>(), keeper = keepNow, wider }: FashionListOptions<T> = {},
): Promise<FashionListOutcome<T>> {
  const askedAt = Date.now();
  try {
    const list = listOf<T>(await call());
    // What was laid over the old list is void from now on, even before the new one is written.
    copy.kept?.(askedAt);
    keeper(() => {
      const kept: KeptList = { data: list.map(copy.keep), askedAt };
      ReadCache.put(cacheKey, kept, { sparing: wider ? [wider.cacheKey] : [] });
    });
    return { list, offline: false };
  } catch (failure) {
    console.warn(`[Tailoring] ${cacheKey} could not be loaded; trying the cached copy:`, describeFailure(failure));
    const own = readKept(cacheKey);
    const wide = wider ? readKept(wider.cacheKey) : null;
    const fromWider = wide !== null && (own === null || wide.askedAt > own.askedAt);
    const chosen = fromWider ? wide : own;
    if (!chosen) return null;
    const list = chosen.records.map(copy.restore).filter((record): record is T => record !== null);
    copy.restored?.(chosen.askedAt);
    return { list: fromWider && wider ? list.filter(wider.accept) : list, offline: true };
  }
}

export interface FashionList<T> {
  list: T[];
  loading: boolean;
  offline: boolean;
  reload: () => void;
}

/**
 * Loads at once whenever `cacheKey` or `query` changes (its JSON text is compared).
 * Lists load per keystroke, so only the latest query's answer is shown: an earlier
 * answer arriving late is dropped.
 */
export function useFashionList<T>(
  cacheKey: string,
  query: unknown,
  call: () => Promise<unknown>,
  options: Omit<FashionListOptions<T>, 'keeper'> = {},
): FashionList<T> {
  const [list, setList] = useState<T[]>([]);
  const [loading, setLoading] = useState(false);
  const [offline, setOffline] = useState(false);
  const [reloads, setReloads] = useState(0);
  const latest = useRef(0);
  const callRef = useRef(call);
  callRef.current = call;
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const queryText = JSON.stringify(query ?? null);

  useEffect(() => {
    const ticket = ++latest.current;
    const isLatest = () => ticket === latest.current;
    // A late answer to an earlier query is not kept either, nor does it void what was laid
    // over the latest one (a stage set on the board since).
    const { copy, wider } = optionsRef.current;
    const latestCopy = copy && {
      ...copy,
      kept: (askedAt: number) => {
        if (isLatest()) copy.kept?.(askedAt);
      },
      restored: (askedAt: number) => {
        if (isLatest()) copy.restored?.(askedAt);
      },
    };
    const keepIfLatest: ListKeeper = (write) => {
      if (isLatest()) keepAfterDrawing(write);
    };
    setLoading(true);
    void loadFashionList<T>(cacheKey, () => callRef.current(), { copy: latestCopy, keeper: keepIfLatest, wider }).then(
      (outcome) => {
        if (!isLatest()) return;
        if (outcome) {
          setList(outcome.list);
          setOffline(outcome.offline);
        }
        setLoading(false);
      },
    );
  }, [cacheKey, queryText, reloads]);

  const reload = useCallback(() => setReloads((n) => n + 1), []);
  return { list, loading, offline, reload };
}
