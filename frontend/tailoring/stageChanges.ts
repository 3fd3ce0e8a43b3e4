import { useCallback, useSyncExternalStore } from 'react';
import { MutationQueue } from '../core/offline/MutationQueue';
import { ReadCache } from '../core/offline/ReadCache';

/**
 * Stages set on the orders board, laid over whichever list the board shows. A busy
 * workshop's board holds thousands of orders: a stage change touches these small
 * maps, redraws only its own card, and is kept in the read cache beside the kept
 * lists (never by writing a whole list again).
 *
 * Each change is logged with the time it was set. A list holds every change sent
 * before it was asked for, so what is laid over a list is: the changes still queued
 * (the service has not got them, however new the list), then the changes set since
 * the list was asked for.
 */
export const STAGE_CHANGES_CACHE_KEY = 'fashion_orders_stage_changes';

export const STAGE_OPERATION = 'update_order_status';

type LoggedChange = { status: string; at: number };

// Laid over the list on screen, by order id.
const shown = new Map<string, string>();
const listeners = new Map<string, Set<() => void>>();

function notify(ids: Iterable<string>): void {
  for (const id of [...ids]) listeners.get(id)?.forEach((listener) => listener());
}

/** The log as kept for the signed-in business (the read cache never gives another's). */
function readLog(): Map<string, LoggedChange> {
  const log = new Map<string, LoggedChange>();
  const data: unknown = ReadCache.get<{ data?: unknown }>(STAGE_CHANGES_CACHE_KEY)?.data?.data;
  if (data === null || typeof data !== 'object' || Array.isArray(data)) return log;
  for (const [id, change] of Object.entries(data)) {
    const { status, at } = (change ?? {}) as Partial<LoggedChange>;
    if (typeof status === 'string' && typeof at === 'number') log.set(id, { status, at });
  }
  return log;
}

function keepLog(log: Map<string, LoggedChange>): void {
  ReadCache.put(STAGE_CHANGES_CACHE_KEY, { data: Object.fromEntries(log) });
}

/** Stage changes still waiting in the queue, by order, the latest of each order last. */
function queuedChanges(): [string, string][] {
  const changes: [string, string][] = [];
  for (const mutation of MutationQueue.getOwn('fashion')) {
    const status = (mutation.payload as { status?: unknown } | undefined)?.status;
    if (mutation.operation === STAGE_OPERATION && typeof mutation.entityId === 'string' && typeof status === 'string') {
      changes.push([mutation.entityId, status]);
    }
  }
  return changes;
}

export const StageChanges = {
  /** The stage set on the board for this order, if any is laid over the list shown. */
  of(id: string): string | undefined {
    return shown.get(id);
  },

  set(id: string, status: string, at = Date.now()): void {
    const log = readLog();
    log.set(id, { status, at });
    keepLog(log);
    shown.set(id, status);
    notify([id]);
  },

  /**
   * A list asked for at `askedAt` (ms) is about to be shown: lays the queued changes
   * and those set since over it. `whole`: it is the list of every order, so changes
   * older than it are in it and every kept list that could still need them is older
   * still; they are dropped from the log.
   */
  layOver(askedAt: number, whole = false): void {
    const log = readLog();
    const ids = new Set(shown.keys());
    shown.clear();
    for (const [id, status] of queuedChanges()) shown.set(id, status);
    let pruned = false;
    for (const [id, change] of log) {
      if (change.at >= askedAt) shown.set(id, change.status);
      else if (whole) pruned = log.delete(id);
    }
    if (pruned) keepLog(log);
    for (const id of shown.keys()) ids.add(id);
    notify(ids);
  },

  /** The stages laid over the list shown, by order id. */
  shownStages(): Record<string, string> {
    return Object.fromEntries(shown);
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
