import { useCallback, useSyncExternalStore } from 'react';
import { ReadCache } from '../core/offline/ReadCache';

/**
 * Stages set on the orders board since its list was loaded, by order id. A busy
 * workshop's board holds thousands of orders: a stage change touches this small
 * map, redraws only its own card, and is kept in the read cache beside the kept
 * list (never by writing the whole list again), so the board opened offline
 * shows it, sent or still queued.
 */
export const STAGE_CHANGES_CACHE_KEY = 'fashion_orders_stage_changes';

const changed = new Map<string, string>();
const listeners = new Map<string, Set<() => void>>();

function notify(ids: Iterable<string>): void {
  for (const id of [...ids]) listeners.get(id)?.forEach((listener) => listener());
}

function keep(): void {
  ReadCache.put(STAGE_CHANGES_CACHE_KEY, { data: Object.fromEntries(changed) });
}

function keptChanges(): [string, string][] {
  const data: unknown = ReadCache.get<{ data?: unknown }>(STAGE_CHANGES_CACHE_KEY)?.data?.data;
  if (data === null || typeof data !== 'object' || Array.isArray(data)) return [];
  return Object.entries(data).filter((entry): entry is [string, string] => typeof entry[1] === 'string');
}

export const StageChanges = {
  /** The stage set on the board for this order, if any since the list was loaded. */
  of(id: string): string | undefined {
    return changed.get(id);
  },

  set(id: string, status: string): void {
    changed.set(id, status);
    keep();
    notify([id]);
  },

  /** A fresh list from the service has been kept: it already holds every change sent. */
  forget(): void {
    const ids = [...changed.keys()];
    changed.clear();
    keep();
    notify(ids);
  },

  /** The list was read back from the cache: the changes kept beside it apply again. */
  recall(): void {
    const ids = new Set(changed.keys());
    changed.clear();
    for (const [id, status] of keptChanges()) {
      changed.set(id, status);
      ids.add(id);
    }
    notify(ids);
  },

  subscribe(id: string, listener: () => void): () => void {
    let set = listeners.get(id);
    if (!set) listeners.set(id, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) listeners.delete(id);
    };
  },
};

/** The order's stage as the board shows it; re-renders only when this order's stage is set. */
export function useOrderStage(id: string, loadedStatus: string): string {
  const subscribe = useCallback((listener: () => void) => StageChanges.subscribe(id, listener), [id]);
  return useSyncExternalStore(subscribe, () => StageChanges.of(id) ?? loadedStatus);
}
