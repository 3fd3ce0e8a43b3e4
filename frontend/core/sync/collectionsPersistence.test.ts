import { afterEach, describe, expect, it, vi } from 'vitest';
import { OWNER, setOnline, signIn } from '../../test/session';
import { useCollectionsStore, type CollectionAction, type CollectionDoc } from './CollectionsStore';
import { CollectionRecords } from './collectionRecords';
import { layOver } from './collectionsPersistence';

const store = () => useCollectionsStore.getState();
const LEGACY_KEY = 'kudiro-db-storage';
/** What a restart finds: the store read back from storage alone. */
const reload = () => useCollectionsStore.rehydrate();
const kept = () => {
  const { collections, actionQueue, scopes, lastSyncTime } = store();
  return { collections, actionQueue, scopes, lastSyncTime };
};

function action(type: CollectionAction['type'], collection: string, id: string): CollectionAction {
  return { type, collection, payload: { id }, id: `${type}-${id}`, userId: OWNER._id };
}

afterEach(() => vi.restoreAllMocks());

describe('collections kept on this computer', () => {
  it('moves the entry of local storage into the database on first open, nothing lost', async () => {
    const queued = [action('ADD', 'invoices', 'i'), action('DELETE', 'estimates', 'e0')];
    localStorage.setItem(
      LEGACY_KEY,
      JSON.stringify({
        state: { collections: { invoices: [{ id: 'i', client: 'Ada' }], estimates: [], expenses: { total: 0 } }, actionQueue: queued, scopes: { invoices: 'b1' }, isSyncing: true, lastSyncTime: 5 },
        version: 0,
      }),
    );
    await reload();
    const moved = { collections: { invoices: [{ id: 'i', client: 'Ada' }], estimates: [], expenses: { total: 0 } }, actionQueue: queued, scopes: { invoices: 'b1' }, lastSyncTime: 5 };
    expect(kept()).toEqual(moved);
    expect(store().isSyncing).toBe(false);
    expect(localStorage.getItem(LEGACY_KEY)).toBeNull();
    await reload();
    expect(kept()).toEqual(moved);
  });

  it('keeps every kind of write across a restart, in order', async () => {
    signIn();
    setOnline(false, false);
    for (const id of ['INV-1', 'INV-2', 'INV-3']) store().addDoc('invoices', { id, client: id });
    store().updateDoc('invoices', 'INV-2', { client: 'Changed' });
    store().deleteDoc('invoices', 'INV-1');
    store().addDoc('invoices', { id: 'INV-4' });
    useCollectionsStore.setState({ lastSyncTime: 42 });
    const before = kept();
    await useCollectionsStore.whenSaved();
    await reload();
    expect(kept()).toEqual(before);
    expect(store().collections.invoices.map((doc) => doc.id)).toEqual(['INV-2', 'INV-3', 'INV-4']);
    expect(store().actionQueue.map((queued) => queued.type)).toEqual(['ADD', 'ADD', 'ADD', 'UPDATE', 'DELETE', 'ADD']);

    // The service's answer to the queue: the first three sent, one renamed in the middle.
    useCollectionsStore.setState((state) => ({
      actionQueue: state.actionQueue.slice(3),
      collections: { ...state.collections, invoices: state.collections.invoices.map((doc) => (doc.id === 'INV-3' ? { ...doc, id: 'INV-10000' } : doc)) },
    }));
    const after = kept();
    await useCollectionsStore.whenSaved();
    await reload();
    expect(kept()).toEqual(after);
  });

  it('keeps 30,000 documents, and a change writes only its own records', async () => {
    signIn();
    setOnline(false, false);
    const docs: CollectionDoc[] = Array.from({ length: 30_000 }, (_, n) => ({ id: `INV-${n}`, client: `Client ${n}`, amount: n, createdAt: '' }));
    store().setCollection('invoices', docs);
    await useCollectionsStore.whenSaved();
    await reload();
    expect(store().collections.invoices).toHaveLength(30_000);
    expect(store().collections.invoices[29_999]).toEqual(docs[29_999]);

    const put = vi.spyOn(IDBObjectStore.prototype, 'put');
    store().updateDoc('invoices', 'INV-15000', { amount: 1 });
    await useCollectionsStore.whenSaved();
    // The changed document and its queued write.
    expect(put.mock.calls.map(([value]) => (value as { id?: string }).id)).toEqual(['INV-15000', expect.any(String)]);
    put.mockRestore();
    await reload();
    expect(store().collections.invoices[15_000]).toMatchObject({ id: 'INV-15000', amount: 1 });
    expect(store().collections.invoices).toHaveLength(30_000);

    // After a reload too, a deletion in the middle removes that one record, and a creation adds one.
    const removed = vi.spyOn(IDBObjectStore.prototype, 'delete');
    const added = vi.spyOn(IDBObjectStore.prototype, 'put');
    store().deleteDoc('invoices', 'INV-20000');
    store().addDoc('invoices', { id: 'INV-30000', client: 'Last' });
    await useCollectionsStore.whenSaved();
    expect(removed.mock.calls.filter(([key]) => Array.isArray(key))).toEqual([[['invoices', 20_001]]]);
    expect(added.mock.calls.filter(([, key]) => Array.isArray(key)).map(([value]) => (value as { id: string }).id)).toEqual(['INV-30000']);
    removed.mockRestore();
    added.mockRestore();
    await reload();
    const ids = store().collections.invoices.map((doc) => doc.id);
    expect(ids).toHaveLength(30_000);
    expect(ids.slice(19_999, 20_001)).toEqual(['INV-19999', 'INV-20001']);
    expect(ids.at(-1)).toBe('INV-30000');
  });

  it('keeps the entry in local storage where IndexedDB is missing', async () => {
    vi.stubGlobal('indexedDB', undefined);
    try {
      const records = new CollectionRecords('kudiro-test-collections');
      expect(await records.load()).toBeNull();
      records.save({ collections: { invoices: [{ id: 'a', createdAt: '' }] }, actionQueue: [], scopes: {}, lastSyncTime: 1 });
      expect(JSON.parse(localStorage.getItem('kudiro-test-collections') ?? 'null')).toEqual({
        state: { collections: { invoices: [{ id: 'a', createdAt: '' }] }, actionQueue: [], scopes: {}, lastSyncTime: 1 },
        version: 0,
      });
      expect(await new CollectionRecords('kudiro-test-collections').load()).toMatchObject({ lastSyncTime: 1 });
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('layOver', () => {
  it('keeps writes made before the stored copy was read on top of it', () => {
    const doc = (id: string, client = '') => ({ id, client, createdAt: '' });
    const merged = layOver(
      { collections: { invoices: [doc('A'), doc('B'), doc('C')] }, actionQueue: [action('ADD', 'invoices', 'C')], scopes: { invoices: 'b1' }, lastSyncTime: 3 },
      { collections: { invoices: [doc('B', 'changed'), doc('D')] }, actionQueue: [action('DELETE', 'invoices', 'A'), action('ADD', 'invoices', 'D')], scopes: { invoices: 'b1' }, lastSyncTime: null },
    );
    expect(merged.collections.invoices).toEqual([doc('C'), doc('B', 'changed'), doc('D')]);
    expect(merged.actionQueue.map((queued) => queued.id)).toEqual(['ADD-C', 'DELETE-A', 'ADD-D']);
    expect(merged.lastSyncTime).toBe(3);
  });
});
