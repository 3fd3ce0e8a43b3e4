import { useSyncExternalStore } from 'react';

/** A queue whose waiting entries the status bar counts ("{n} Pending Sync"). */
export interface PendingSource {
  count: () => number;
  subscribe: (listener: () => void) => () => void;
}

const sources = new Map<string, PendingSource>();
const registryListeners = new Set<() => void>();

/** Adds (or replaces) a named source; features call this when their queue module loads. */
export function registerPendingSource(name: string, source: PendingSource): void {
  sources.set(name, source);
  registryListeners.forEach((l) => l());
}

export function totalPending(): number {
  let n = 0;
  sources.forEach((s) => (n += s.count()));
  return n;
}

function subscribe(listener: () => void): () => void {
  let unsubscribeAll = subscribeSources(listener);
  const onRegistry = () => {
    unsubscribeAll();
    unsubscribeAll = subscribeSources(listener);
    listener();
  };
  registryListeners.add(onRegistry);
  return () => {
    registryListeners.delete(onRegistry);
    unsubscribeAll();
  };
}

function subscribeSources(listener: () => void): () => void {
  const offs = [...sources.values()].map((s) => s.subscribe(listener));
  return () => offs.forEach((off) => off());
}

/** Every pending entry on this computer, across all registered queues. */
export function usePendingCount(): number {
  return useSyncExternalStore(subscribe, totalPending, totalPending);
}
