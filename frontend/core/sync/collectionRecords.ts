import { ListMirror } from '../store/listMirror';
import { readPersistedEntry, writePersistedEntry } from '../store/persistedStore';
import { hasRecordDatabase, readRecords, RecordStores, writeRecords, type RecordBatch } from '../store/recordDatabase';
import { PersistedCollectionFields, type CollectionAction, type CollectionDoc, type PersistedCollections } from './collectionTypes';

const META_KEY = 'collections';
const NO_DOCS: CollectionDoc[] = [];

interface StoredMeta {
  scopes: Record<string, string>;
  lastSyncTime: number | null;
  /** Every collection the store had, empty ones too. */
  names: string[];
  /** Collections holding something other than a list (an answer kept as it came), whole. */
  values: Record<string, unknown>;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** The usable fields of an entry read back: a field of the wrong shape is left out. */
function wellFormed(stored: Partial<PersistedCollections>): Partial<PersistedCollections> {
  const kept: Partial<PersistedCollections> = {};
  if (isRecord(stored.collections)) kept.collections = stored.collections;
  if (Array.isArray(stored.actionQueue)) kept.actionQueue = stored.actionQueue;
  if (isRecord(stored.scopes)) kept.scopes = stored.scopes as Record<string, string>;
  if (typeof stored.lastSyncTime === 'number') kept.lastSyncTime = stored.lastSyncTime;
  return kept;
}

function sameEntries(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

function complete(stored: Partial<PersistedCollections>): PersistedCollections {
  return { collections: stored.collections ?? {}, actionQueue: stored.actionQueue ?? [], scopes: stored.scopes ?? {}, lastSyncTime: stored.lastSyncTime ?? null };
}

/**
 * Where the collections store keeps its documents and queue: one IndexedDB record per document
 * and per queued write, so a change writes only what it touched. Where IndexedDB cannot be
 * opened, the whole state goes to local storage as one entry, as it did before.
 *
 * Each save compares the new state with the last one seen, list by list (see `ListMirror`);
 * saves are applied in order, and a save that fails makes the next one rewrite everything.
 */
export class CollectionRecords {
  private mode: 'records' | 'entry' = 'records';
  private docs = new Map<string, ListMirror<CollectionDoc>>();
  private actions = new ListMirror<CollectionAction>((action) => action.id);
  private meta: StoredMeta | null = null;
  private rewriteNext = false;
  private written: Promise<void> = Promise.resolve();

  /** `entryKey`: the local-storage entry earlier versions kept everything in (and the fallback). */
  constructor(private readonly entryKey: string) {}

  /**
   * What storage holds, or null when it holds nothing. A local-storage entry left by an earlier
   * version is moved into the database first (and removed only once the database holds it).
   * The entry is always the newer copy: it is removed as soon as it is moved, and written only
   * while the database cannot be opened.
   */
  async load(): Promise<Partial<PersistedCollections> | null> {
    this.reset();
    if (!hasRecordDatabase()) return this.loadEntry();
    try {
      const entry = readPersistedEntry<PersistedCollections>(this.entryKey, PersistedCollectionFields);
      if (entry !== null) {
        const moved = complete(wellFormed(entry));
        await writeRecords(this.wholeBatch(moved));
        localStorage.removeItem(this.entryKey);
        return moved;
      }
      return await this.loadRecords();
    } catch (failure) {
      console.error('[collections] IndexedDB cannot be used; keeping the collections in local storage:', failure);
      return this.loadEntry();
    }
  }

  /** Writes what changed since the last save (or load). */
  save(state: PersistedCollections): void {
    if (this.mode === 'entry') {
      writePersistedEntry(this.entryKey, state, PersistedCollectionFields);
      return;
    }
    const batch = this.rewriteNext ? this.wholeBatch(state) : this.changesTo(state);
    this.rewriteNext = false;
    const write = writeRecords(batch).catch((failure: unknown) => {
      console.error('[collections] could not write the collections; the next change writes them whole:', failure);
      this.rewriteNext = true;
    });
    this.written = this.written.then(() => write);
  }

  /** Resolves once every save handed in so far is on disk (or has failed). */
  whenSaved(): Promise<void> {
    return this.written;
  }

  private reset(): void {
    this.docs.clear();
    this.actions = new ListMirror<CollectionAction>((action) => action.id);
    this.meta = null;
    this.rewriteNext = false;
  }

  private loadEntry(): Partial<PersistedCollections> | null {
    this.mode = 'entry';
    const entry = readPersistedEntry<PersistedCollections>(this.entryKey, PersistedCollectionFields);
    return entry === null ? null : wellFormed(entry);
  }

  private async loadRecords(): Promise<Partial<PersistedCollections> | null> {
    const read = await readRecords([RecordStores.documents, RecordStores.actions, RecordStores.meta]);
    const metaAt = read.meta.keys.indexOf(META_KEY);
    if (metaAt < 0) return null;
    const meta = read.meta.values[metaAt] as StoredMeta;
    const grouped = new Map<string, { positions: number[]; docs: CollectionDoc[] }>(
      meta.names.filter((name) => !(name in meta.values)).map((name) => [name, { positions: [], docs: [] }]),
    );
    read.documents.keys.forEach((key, i) => {
      const [name, position] = key as [string, number];
      let group = grouped.get(name);
      if (!group) grouped.set(name, (group = { positions: [], docs: [] }));
      group.positions.push(position);
      group.docs.push(read.documents.values[i] as CollectionDoc);
    });
    const collections: Record<string, CollectionDoc[]> = {};
    for (const name of new Set([...meta.names, ...grouped.keys()])) {
      const group = grouped.get(name);
      if (!group) {
        collections[name] = meta.values[name] as CollectionDoc[];
        continue;
      }
      this.mirrorOf(name).load(group.positions, group.docs);
      collections[name] = group.docs;
    }
    const actionQueue = read.actions.values as CollectionAction[];
    this.actions.load(read.actions.keys as number[], actionQueue);
    this.meta = meta;
    return { collections, actionQueue, scopes: meta.scopes, lastSyncTime: meta.lastSyncTime };
  }

  private mirrorOf(name: string): ListMirror<CollectionDoc> {
    let mirror = this.docs.get(name);
    if (!mirror) this.docs.set(name, (mirror = new ListMirror<CollectionDoc>((doc) => doc.id)));
    return mirror;
  }

  /** Everything dropped and written again (a first write, a move from local storage, a repair). */
  private wholeBatch(state: PersistedCollections): RecordBatch {
    this.reset();
    return { ...this.changesTo(state), clear: Object.values(RecordStores) };
  }

  private changesTo(state: PersistedCollections): RecordBatch {
    const batch: Required<Omit<RecordBatch, 'clear'>> = { deleteRanges: [], deletes: [], puts: [] };
    const names = new Set([...this.docs.keys(), ...Object.keys(state.collections)]);
    const values: Record<string, unknown> = {};
    for (const name of names) {
      const list: unknown = state.collections[name];
      if (list !== undefined && !Array.isArray(list)) values[name] = list;
      const changes = this.mirrorOf(name).changesTo(Array.isArray(list) ? list : NO_DOCS);
      if (changes.rewrite) batch.deleteRanges.push([RecordStores.documents, IDBKeyRange.bound([name, -Infinity], [name, Infinity])]);
      for (const position of changes.deletes) batch.deletes.push([RecordStores.documents, [name, position]]);
      for (const [position, doc] of changes.puts) batch.puts.push([RecordStores.documents, [name, position], doc]);
    }
    const queued = this.actions.changesTo(state.actionQueue);
    if (queued.rewrite) batch.deleteRanges.push([RecordStores.actions, IDBKeyRange.lowerBound(-Infinity)]);
    for (const position of queued.deletes) batch.deletes.push([RecordStores.actions, position]);
    for (const [position, action] of queued.puts) batch.puts.push([RecordStores.actions, position, action]);

    const collectionNames = Object.keys(state.collections);
    const meta = this.meta;
    if (
      !meta ||
      meta.scopes !== state.scopes ||
      meta.lastSyncTime !== state.lastSyncTime ||
      !sameEntries(meta.names, collectionNames) ||
      !sameEntries(Object.entries(meta.values).flat(), Object.entries(values).flat())
    ) {
      this.meta = { scopes: state.scopes, lastSyncTime: state.lastSyncTime, names: collectionNames, values };
      batch.puts.push([RecordStores.meta, META_KEY, this.meta]);
    }
    return batch;
  }
}
