import { useSyncExternalStore } from 'react';
import type { QueueStamp } from '../offline/queueOwnership';

/** One waiting entry as the status bar and the pending panel show it. */
export interface PendingEntry extends QueueStamp {
  /** Unique across every source. */
  key: string;
  /** What waits, in words: "Sale PENDING-1718000000000 · ₦1,500.00", "update inventory". */
  what: string;
  createdAt: string;
}

/** A queue whose waiting entries the status bar counts and the pending panel lists. */
export interface PendingSource {
  entries: () => PendingEntry[];
  subscribe: (listener: () => void) => () => void;
}

const sources = new Map<string, PendingSource>();
const registryListeners = new Set<() => void>();

/** Adds (or replaces) a named source; features call this when their queue module loads. */
export function registerPendingSource(name: string, source: PendingSource): void {
  sources.set(name, source);
  registryListeners.forEach((l) => l());
}

/** Every pending entry on this computer, across all registered queues, whoever made it. */
export function allPendingEntries(): PendingEntry[] {
  return [...sources.values()].flatMap((s) => s.entries());
}

export function totalPending(): number {
  let n = 0;
  sources.forEach((s) => (n += s.entries().length));
  return n;
}

/** Calls `listener` whenever a source changes or a source is registered. */
export function subscribePending(listener: () => void): () => void {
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

export function usePendingCount(): number {
  return useSyncExternalStore(subscribePending, totalPending, totalPending);
}

// React needs the same array back until something changed.
let cached: { signature: string; entries: PendingEntry[] } = { signature: '', entries: [] };
function entriesSnapshot(): PendingEntry[] {
  const entries = allPendingEntries();
  const signature = entries.map((e) => `${e.key}\u0000${e.userId ?? ''}\u0000${e.businessScope ?? ''}\u0000${e.what}`).join('\u0001');
  if (signature !== cached.signature) cached = { signature, entries };
  return cached.entries;
}

/** Every pending entry on this computer, re-read when a queue changes. */
export function usePendingEntries(): PendingEntry[] {
  return useSyncExternalStore(subscribePending, entriesSnapshot, entriesSnapshot);
}
