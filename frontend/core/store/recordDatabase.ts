/**
 * The application's IndexedDB database: stores that keep one record per entry, so a change writes
 * the entries it touched instead of rewriting a whole list (local storage holds a few million
 * characters in all and can only be rewritten whole, entry by entry).
 */

export const RECORD_DATABASE_NAME = 'kudiro';
const RECORD_DATABASE_VERSION = 1;

/** The object stores, all with keys kept outside the records. */
export const RecordStores = {
  /** Documents of the collections, keyed [collection, position]. */
  documents: 'documents',
  /** Queued collection writes, keyed by position. */
  actions: 'actions',
  /** Single values, keyed by name. */
  meta: 'meta',
} as const;

export type RecordStoreName = (typeof RecordStores)[keyof typeof RecordStores];

/** One change of a record database: puts and deletes per store, applied in one transaction. */
export interface RecordBatch {
  /** Stores emptied before the batch's puts. */
  clear?: RecordStoreName[];
  /** Key ranges removed before the puts. */
  deleteRanges?: Array<[RecordStoreName, IDBKeyRange]>;
  deletes?: Array<[RecordStoreName, IDBValidKey]>;
  puts?: Array<[RecordStoreName, IDBValidKey, unknown]>;
}

export interface StoredRecords {
  keys: IDBValidKey[];
  values: unknown[];
}

let opening: Promise<IDBDatabase> | null = null;

function requestDone<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transactionDone(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB transaction aborted'));
  });
}

/** True where the web view offers IndexedDB at all. */
export function hasRecordDatabase(): boolean {
  return typeof indexedDB !== 'undefined' && indexedDB !== null;
}

/** The open database, opened (and laid out) once per page. Rejects where it cannot be opened. */
export function openRecordDatabase(): Promise<IDBDatabase> {
  if (opening) return opening;
  opening = new Promise<IDBDatabase>((resolve, reject) => {
    if (!hasRecordDatabase()) {
      reject(new Error('IndexedDB is not available'));
      return;
    }
    const request = indexedDB.open(RECORD_DATABASE_NAME, RECORD_DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const name of Object.values(RecordStores)) if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
    };
    request.onsuccess = () => {
      const db = request.result;
      // Another page of a newer build wants the database: give way rather than block it.
      db.onversionchange = () => {
        db.close();
        opening = null;
      };
      resolve(db);
    };
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('IndexedDB is held open by an older page'));
  });
  opening.catch(() => {
    opening = null;
  });
  return opening;
}

/** Every record of the given stores, in key order, read in one transaction. */
export async function readRecords<S extends RecordStoreName>(stores: readonly S[]): Promise<Record<S, StoredRecords>> {
  const db = await openRecordDatabase();
  const transaction = db.transaction(stores as S[], 'readonly');
  const reads = stores.map(async (name) => {
    const store = transaction.objectStore(name);
    const [keys, values] = await Promise.all([requestDone(store.getAllKeys()), requestDone(store.getAll())]);
    return [name, { keys, values }] as const;
  });
  const read = await Promise.all(reads);
  return Object.fromEntries(read) as Record<S, StoredRecords>;
}

function storesOf(batch: RecordBatch): RecordStoreName[] {
  const names = new Set<RecordStoreName>(batch.clear ?? []);
  for (const [name] of batch.deleteRanges ?? []) names.add(name);
  for (const [name] of batch.deletes ?? []) names.add(name);
  for (const [name] of batch.puts ?? []) names.add(name);
  return [...names];
}

/**
 * Applies a batch in one transaction; resolves once it is on disk. Batches are applied in the
 * order they were handed in.
 */
export async function writeRecords(batch: RecordBatch): Promise<void> {
  const stores = storesOf(batch);
  if (stores.length === 0) return;
  const db = await openRecordDatabase();
  const transaction = db.transaction(stores, 'readwrite');
  const done = transactionDone(transaction);
  for (const name of batch.clear ?? []) transaction.objectStore(name).clear();
  for (const [name, range] of batch.deleteRanges ?? []) transaction.objectStore(name).delete(range);
  for (const [name, key] of batch.deletes ?? []) transaction.objectStore(name).delete(key);
  for (const [name, key, value] of batch.puts ?? []) transaction.objectStore(name).put(value, key);
  await done;
}

/** Empties every store (tests start each case from an empty database). */
export function clearRecordDatabase(): Promise<void> {
  return writeRecords({ clear: Object.values(RecordStores) });
}
