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
  /** A fresh list has come from the service (kept now or soon): what the screen kept beside the old one is void. */
  kept?: () => void;
  /** The list has just been read back from the cache. */
  restored?: () => void;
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

/**
 * The load rule of every tailoring list: the service's answer, kept under the
 * screen's one cache key; on any failure the list last kept there, marked
 * offline; with nothing kept, null (the screen keeps what it shows).
 */
export async function loadFashionList<T>(
  cacheKey: string,
  call: () => Promise<unknown>,
  copy: CachedCopy<T> = wholeRecords<T>(),
  keeper: ListKeeper = keepNow,
): Promise<FashionListOutcome<T>> {
  try {
    const list = listOf<T>(await call());
    // What was kept beside the old list is void from now on, even before the new one is written.
    copy.kept?.();
    keeper(() => ReadCache.put(cacheKey, { data: list.map(copy.keep) }));
    return { list, offline: false };
  } catch (failure) {
    console.warn(`[Tailoring] ${cacheKey} could not be loaded; trying the cached copy:`, describeFailure(failure));
    const cached = ReadCache.get<unknown>(cacheKey);
    if (!cached) return null;
    const list = listOf<unknown>(cached.data).map(copy.restore).filter((record): record is T => record !== null);
    copy.restored?.();
    return { list, offline: true };
  }
}

export interface FashionList<T> {
  list: T[];
  loading: boolean;
  offline: boolean;
  reload: () => void;
}

/**
 * Loads at once whenever `query` changes (its JSON text is compared). Lists load
 * per keystroke, so only the latest query's answer is shown: an earlier
 * answer arriving late is dropped.
 */
export function useFashionList<T>(
  cacheKey: string,
  query: unknown,
  call: () => Promise<unknown>,
  copy?: CachedCopy<T>,
): FashionList<T> {
  const [list, setList] = useState<T[]>([]);
  const [loading, setLoading] = useState(false);
  const [offline, setOffline] = useState(false);
  const [reloads, setReloads] = useState(0);
  const latest = useRef(0);
  const callRef = useRef(call);
  callRef.current = call;
  const copyRef = useRef(copy);
  copyRef.current = copy;
  const queryText = JSON.stringify(query ?? null);

  useEffect(() => {
    const ticket = ++latest.current;
    const isLatest = () => ticket === latest.current;
    // A late answer to an earlier query is not kept either, nor does it void what was kept
    // beside the latest one (a stage set on the board since).
    const copy = copyRef.current;
    const latestCopy = copy && {
      ...copy,
      kept: () => {
        if (isLatest()) copy.kept?.();
      },
    };
    const keepIfLatest: ListKeeper = (write) => {
      if (isLatest()) keepAfterDrawing(write);
    };
    setLoading(true);
    void loadFashionList<T>(cacheKey, () => callRef.current(), latestCopy, keepIfLatest).then((outcome) => {
      if (ticket !== latest.current) return;
      if (outcome) {
        setList(outcome.list);
        setOffline(outcome.offline);
      }
      setLoading(false);
    });
  }, [cacheKey, queryText, reloads]);

  const reload = useCallback(() => setReloads((n) => n + 1), []);
  return { list, loading, offline, reload };
}
