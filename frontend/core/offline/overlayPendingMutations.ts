import { MutationQueue, type QueuedMutation } from './MutationQueue';

export interface OverlayOptions {
  /** Extra test a queued write must pass to count for this list (debts: the list's debt type). */
  accept?: (mutation: QueuedMutation) => boolean;
  /** The queued writes to lay over; by default the signed-in user's ones of the feature. */
  mutations?: QueuedMutation[];
}

export type PendingRecord<T> = T & { _pendingSync?: boolean };

type WithId = { _id?: unknown };

/**
 * A loaded list (from the service or the cache) as it will look once the
 * feature's queued writes are applied: deleted records gone, updated ones
 * replaced by their latest snapshot, created ones first; touched rows marked
 * `_pendingSync`.
 */
export function overlayPendingMutations<T extends WithId>(
  feature: string,
  list: T[],
  updateOperations: readonly string[] = [],
  options: OverlayOptions = {},
): PendingRecord<T>[] {
  const queued = (options.mutations ?? MutationQueue.getOwn(feature)).filter(
    (mutation) => mutation.feature === feature && (options.accept?.(mutation) ?? true),
  );
  if (queued.length === 0) return list;

  const deleted = new Set<unknown>();
  const latestUpdate = new Map<unknown, QueuedMutation>();
  const created: QueuedMutation[] = [];
  for (const mutation of queued) {
    if (mutation.operation === 'delete') {
      if (mutation.entityId !== undefined) deleted.add(mutation.entityId);
    } else if (mutation.operation === 'create') {
      created.push(mutation);
    } else if (updateOperations.includes(mutation.operation) && mutation.entityId !== undefined) {
      latestUpdate.set(mutation.entityId, mutation);
    }
  }

  const existing: PendingRecord<T>[] = [];
  for (const record of list) {
    if (deleted.has(record._id)) continue;
    const update = latestUpdate.get(record._id);
    existing.push(update ? ({ ...record, ...update.displaySnapshot, _pendingSync: true } as PendingRecord<T>) : record);
  }

  const fresh = created
    .map((mutation) => {
      const snapshot = mutation.displaySnapshot as T;
      const update = latestUpdate.get(snapshot._id);
      return { ...snapshot, ...(update?.displaySnapshot ?? {}), _pendingSync: true } as PendingRecord<T>;
    })
    .filter((record) => !deleted.has(record._id));

  return [...fresh, ...existing];
}
