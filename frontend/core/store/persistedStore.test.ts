import { afterEach, describe, expect, it, vi } from 'vitest';
import { createPersistedStore } from './persistedStore';

interface Shelf {
  items: string[];
  label: string;
  busy: boolean;
  add(item: string): void;
  setBusy(busy: boolean): void;
}

function makeShelf(key: string) {
  return createPersistedStore<Shelf>({ name: key, persist: ['items', 'label'] }, (set) => ({
    items: [],
    label: 'initial',
    busy: false,
    add: (item) => set((state) => ({ items: [...state.items, item] })),
    setBusy: (busy) => set({ busy }),
  }));
}

const KEY = 'kudiro-test-shelf';
const entry = () => JSON.parse(localStorage.getItem(KEY) ?? 'null');

describe('persisted-store envelope', () => {
  afterEach(() => vi.restoreAllMocks());

  it('writes {"state": persisted fields, "version": 0} after every change, also for a field that is not persisted', () => {
    const shelf = makeShelf(KEY);
    expect(localStorage.getItem(KEY)).toBeNull();
    shelf.getState().add('rice');
    expect(entry()).toEqual({ state: { items: ['rice'], label: 'initial' }, version: 0 });
    localStorage.removeItem(KEY);
    shelf.getState().setBusy(true);
    expect(entry()).toEqual({ state: { items: ['rice'], label: 'initial' }, version: 0 });
  });

  it.each([
    ['absent', null, { items: [], label: 'initial' }],
    ['not JSON', '{oops', { items: [], label: 'initial' }],
    ['JSON but not an object', '[1,2]', { items: [], label: 'initial' }],
    ['an envelope whose state is not an object', '{"state":"x","version":0}', { items: [], label: 'initial' }],
    ['version 0', '{"state":{"items":["beans"]},"version":0}', { items: ['beans'], label: 'initial' }],
    ['without a version', '{"state":{"label":"kept"}}', { items: [], label: 'kept' }],
    ['a field that is not persisted', '{"state":{"busy":true,"label":"x"},"version":0}', { items: [], label: 'x', busy: false }],
  ])('an entry %s gives %j', (_label, stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    const shelf = makeShelf(KEY);
    expect(shelf.getState()).toMatchObject(expected);
    expect(typeof shelf.getState().add).toBe('function');
  });

  it.each([1, -1, 2.5])('an entry of version %s is not used and an error is logged', (version) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(KEY, JSON.stringify({ state: { items: ['old'] }, version }));
    const shelf = makeShelf(KEY);
    expect(shelf.getState().items).toEqual([]);
    expect(logged).toHaveBeenCalledTimes(1);
    // Reading it did not overwrite it.
    expect(entry().version).toBe(version);
  });

  it('rehydrate starts the store over from the stored entry', () => {
    const shelf = makeShelf(KEY);
    shelf.getState().add('rice');
    shelf.getState().setBusy(true);
    localStorage.setItem(KEY, JSON.stringify({ state: { items: ['yam'] }, version: 0 }));
    shelf.rehydrate();
    expect(shelf.getState()).toMatchObject({ items: ['yam'], label: 'initial', busy: false });
  });

  it('keeps working in memory when local storage refuses to write', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const shelf = makeShelf(KEY);
    shelf.getState().add('garri');
    expect(shelf.getState().items).toEqual(['garri']);
    expect(logged).toHaveBeenCalled();
  });

  it('makes room for its entry by dropping cached copies when the storage is full, and only those', () => {
    localStorage.setItem('kudiro-cache:inventory:a', 'x'.repeat(1000));
    localStorage.setItem('kudiro-cache:inventory:b', 'x'.repeat(1000));
    localStorage.setItem('kudiro-offline-sales', 'kept');
    const write = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      let used = 0;
      for (let i = 0; i < this.length; i += 1) used += this.getItem(this.key(i)!)!.length;
      if (used + value.length > 1500) throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
    const shelf = makeShelf(KEY);
    shelf.getState().add('garri');
    expect(entry().state.items).toEqual(['garri']);
    expect(localStorage.getItem('kudiro-cache:inventory:a')).toBeNull();
    expect(localStorage.getItem('kudiro-offline-sales')).toBe('kept');
  });
});
