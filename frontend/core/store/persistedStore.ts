import { create, type StateCreator, type StoreApi, type UseBoundStore } from 'zustand';
import { writeKeepingRoom } from './disposableStorage';

/** The version every persisted entry is written with; any other number is not read. */
export const PERSISTED_VERSION = 0;

export interface PersistOptions<T> {
  /** Local-storage key, for example "kudiro-workspace". */
  name: string;
  /** The top-level fields that are stored and restored; everything else starts from its initial value. */
  persist: ReadonlyArray<keyof T>;
}

export interface PersistedStoreExtras {
  /** The local-storage key of this store. */
  readonly storageKey: string;
  /** Starts the store over as at start-up: initial state with the stored entry laid over it. */
  rehydrate(): void;
}

export type PersistedStore<T> = UseBoundStore<StoreApi<T>> & PersistedStoreExtras;

function pickFields<T>(source: Record<string, unknown>, fields: ReadonlyArray<keyof T>): Partial<T> {
  const picked: Partial<T> = {};
  for (const field of fields) {
    if (Object.prototype.hasOwnProperty.call(source, field)) {
      (picked as Record<string, unknown>)[field as string] = source[field as string];
    }
  }
  return picked;
}

/**
 * The stored fields of an entry, or null when the store must keep its initial state:
 * entry absent or unreadable, or written by another version.
 */
export function readPersistedEntry<T>(name: string, fields: ReadonlyArray<keyof T>): Partial<T> | null {
  let text: string | null;
  try {
    text = localStorage.getItem(name);
  } catch {
    return null;
  }
  if (text === null) return null;
  let envelope: unknown;
  try {
    envelope = JSON.parse(text);
  } catch {
    return null;
  }
  if (envelope === null || typeof envelope !== 'object' || Array.isArray(envelope)) return null;
  const { state, version } = envelope as { state?: unknown; version?: unknown };
  if (typeof version === 'number' && version !== PERSISTED_VERSION) {
    console.error(`[persist] "${name}" was stored by version ${version}; starting from the initial state.`);
    return null;
  }
  if (state === null || typeof state !== 'object' || Array.isArray(state)) return null;
  return pickFields<T>(state as Record<string, unknown>, fields);
}

/** Writes the stored fields of `state` as the whole entry; a storage that refuses is logged, not thrown. */
export function writePersistedEntry<T>(name: string, state: T, fields: ReadonlyArray<keyof T>): void {
  const stored = pickFields<T>(state as Record<string, unknown>, fields);
  try {
    // Cached copies give way to the entry: queued sales and changes exist nowhere else.
    writeKeepingRoom(name, JSON.stringify({ state: stored, version: PERSISTED_VERSION }));
  } catch (error) {
    // A storage still full, or blocked, must not break the store in memory.
    console.error(`[persist] could not write "${name}":`, error);
  }
}

/**
 * Creates a Zustand store whose chosen fields live in local storage, in the
 * {"state": {...}, "version": 0} envelope. The entry is read once, when the store
 * is created, and laid over the initial state field by field; it is rewritten in
 * full after every change of the store.
 */
export function createPersistedStore<T extends object>(
  options: PersistOptions<T>,
  initializer: StateCreator<T, [], []>,
): PersistedStore<T> {
  const useStore = create<T>()(initializer);
  const initial = useStore.getInitialState();

  // Reading the entry back is not a change: it must not rewrite (or clobber) what it read.
  let hydrating = false;
  const hydrate = () => {
    const stored = readPersistedEntry<T>(options.name, options.persist);
    hydrating = true;
    try {
      useStore.setState({ ...initial, ...(stored ?? {}) } as T, true);
    } finally {
      hydrating = false;
    }
  };

  hydrate();
  useStore.subscribe((state) => {
    if (!hydrating) writePersistedEntry(options.name, state, options.persist);
  });

  return Object.assign(useStore, {
    storageKey: options.name,
    rehydrate: hydrate,
  });
}
