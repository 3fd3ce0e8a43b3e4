import { useCallback, useEffect, useRef, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { ReadCache } from '../core/offline/ReadCache';
import { describeFailure } from './fashionAlerts';

/** What a load decided: a list to show (offline when it came from the cache), or nothing new. */
export type FashionListOutcome<T> = { list: T[]; offline: boolean } | null;

/** When a loaded list is written to the read cache: `write` does it. */
export type ListKeeper = (write: () => void) => void;

export const keepNow: ListKeeper = (write) => write();

/**
 * Once the answer has been drawn: writing a long list takes tens of milliseconds,
 * which the person waiting for the list should not wait for.
 */
export const keepAfterDrawing: ListKeeper = (write) => {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(write, { timeout: 1000 });
  else setTimeout(write, 0);
};

/**
 * The load rule of the tailoring lists but the board's (`useBoardOrders`): the
 * service's answer, kept under the query's cache key; on any failure the list last
 * kept there, marked offline; with nothing kept, null (the screen keeps what it shows).
 */
export async function loadFashionList<T>(
  cacheKey: string,
  call: () => Promise<unknown>,
  keeper: ListKeeper = keepNow,
): Promise<FashionListOutcome<T>> {
  try {
    const list = listOf<T>(await call());
    keeper(() => ReadCache.put(cacheKey, { data: list }));
    return { list, offline: false };
  } catch (failure) {
    console.warn(`[Tailoring] ${cacheKey} could not be loaded; trying the cached copy:`, describeFailure(failure));
    const cached = ReadCache.get(cacheKey);
    return cached ? { list: listOf<T>(cached.data), offline: true } : null;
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
export function useFashionList<T>(cacheKey: string, query: unknown, call: () => Promise<unknown>): FashionList<T> {
  const [list, setList] = useState<T[]>([]);
  const [loading, setLoading] = useState(false);
  const [offline, setOffline] = useState(false);
  const [reloads, setReloads] = useState(0);
  const latest = useRef(0);
  const callRef = useRef(call);
  callRef.current = call;
  const queryText = JSON.stringify(query ?? null);

  useEffect(() => {
    const ticket = ++latest.current;
    const isLatest = () => ticket === latest.current;
    // A late answer to an earlier query is not kept either.
    const keepIfLatest: ListKeeper = (write) => {
      if (isLatest()) keepAfterDrawing(write);
    };
    setLoading(true);
    void loadFashionList<T>(cacheKey, () => callRef.current(), keepIfLatest).then(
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
