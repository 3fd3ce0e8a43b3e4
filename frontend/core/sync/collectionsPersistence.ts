import type { StoreApi } from 'zustand';
import { CollectionRecords } from './collectionRecords';
import type { CollectionDoc, PersistedCollections } from './collectionTypes';

export interface CollectionsPersistence {
  /** The local-storage entry earlier versions kept the collections in (moved out on first open). */
  readonly storageKey: string;
  /** Resolves once the stored copy has been read into the store. */
  whenHydrated(): Promise<void>;
  /** Resolves once every change made so far is stored. */
  whenSaved(): Promise<void>;
  /** Starts the store over as at start-up: initial state with the stored copy laid over it. */
  rehydrate(): Promise<void>;
}

interface Hydratable extends PersistedCollections {
  /** False until the stored copy has been read: until then the lists are not complete. */
  isHydrated: boolean;
}

function persistedFieldsChanged(next: PersistedCollections, previous: PersistedCollections): boolean {
  return next.collections !== previous.collections || next.actionQueue !== previous.actionQueue || next.scopes !== previous.scopes || next.lastSyncTime !== previous.lastSyncTime;
}

const keyOf = (collection: string, id: unknown) => `${collection}\u0000${String(id)}`;

/**
 * Changes made before the stored copy was read (nothing should make them, but a write must never
 * be lost to the read): stored documents the memory deleted are dropped, the memory's documents
 * replace or follow the stored ones, and its queued writes follow the stored queue.
 */
export function layOver(stored: PersistedCollections, memory: PersistedCollections): PersistedCollections {
  const deleted = new Set(memory.actionQueue.filter((action) => action.type === 'DELETE').map((action) => keyOf(action.collection, action.payload.id)));
  const collections: Record<string, CollectionDoc[]> = { ...stored.collections };
  for (const [name, list] of Object.entries(memory.collections)) {
    const own = new Set(list.map((doc) => doc.id));
    const kept = (stored.collections[name] ?? []).filter((doc) => !own.has(doc.id) && !deleted.has(keyOf(name, doc.id)));
    collections[name] = [...kept, ...list];
  }
  const storedActions = new Set(stored.actionQueue.map((action) => action.id));
  return {
    collections,
    actionQueue: [...stored.actionQueue, ...memory.actionQueue.filter((action) => !storedActions.has(action.id))],
    scopes: { ...stored.scopes, ...memory.scopes },
    lastSyncTime: memory.lastSyncTime ?? stored.lastSyncTime,
  };
}

/**
 * Keeps the collections store on this computer (`CollectionRecords`): reads it back once, when
 * attached, then stores each change of the kept fields as it happens.
 */
export function persistCollections<T extends Hydratable>(store: StoreApi<T>, entryKey: string): CollectionsPersistence {
  const records = new CollectionRecords(entryKey);
  const initial = (store as StoreApi<T> & { getInitialState(): T }).getInitialState();
  let reading = false;
  let hydrated = false;
  let changedBeforeHydration = false;

  store.subscribe((state, previous) => {
    if (reading || !persistedFieldsChanged(state, previous)) return;
    if (hydrated) records.save(state);
    else changedBeforeHydration = true;
  });

  const hydrate = async (keepEarlyChanges: boolean) => {
    const stored = (await records.load()) ?? {};
    const base = { ...initial, ...stored };
    const merged = keepEarlyChanges && changedBeforeHydration ? layOver(base, store.getState()) : null;
    reading = true;
    try {
      store.setState({ ...base, ...(merged ?? {}), isHydrated: true } as T, true);
    } finally {
      reading = false;
    }
    hydrated = true;
    changedBeforeHydration = false;
    if (merged) records.save(store.getState());
  };

  let hydration = hydrate(true);
  return {
    storageKey: entryKey,
    whenHydrated: () => hydration,
    whenSaved: () => records.whenSaved(),
    rehydrate() {
      hydration = records.whenSaved().then(() => hydrate(false));
      return hydration;
    },
  };
}
