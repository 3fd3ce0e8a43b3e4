import { act, renderHook, waitFor } from '@testing-library/react';
import { delay, http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { api, server } from '../../test/server';
import { OWNER, signIn } from '../../test/session';
import { ApiClient } from '../api/ApiClient';
import { useToastStore } from '../toast/ToastCenter';
import { useMutationQueue } from './MutationQueue';
import { CACHE_ENTRY_PREFIX } from '../store/disposableStorage';
import { ReadCache } from './ReadCache';
import { usePagedResource, type PageQuery } from './usePagedResource';

interface Item {
  _id: string;
  name: string;
}
interface Filters {
  search: string;
}

const toasts = () => useToastStore.getState().toasts.map((toast) => toast.message);
const key = (query: Filters & PageQuery) => `inventory:${query.search}:${query.page}:${query.limit}`;

/** A paged inventory service over `items`; records each query it was asked. */
function inventoryService(items: Item[], mode: { down?: 'network' | 500 } = {}) {
  const asked: string[] = [];
  server.use(
    http.get(api('/inventory'), ({ request }) => {
      const url = new URL(request.url);
      asked.push(url.search);
      if (mode.down === 'network') return HttpResponse.error();
      if (mode.down === 500) return new HttpResponse(null, { status: 500 });
      const search = url.searchParams.get('search') ?? '';
      const page = Number(url.searchParams.get('page'));
      const limit = Number(url.searchParams.get('limit'));
      const matching = items.filter((item) => item.name.toLowerCase().includes(search.toLowerCase()));
      return HttpResponse.json({
        data: matching.slice((page - 1) * limit, page * limit),
        meta: { total: matching.length, page, limit, lastPage: Math.max(1, Math.ceil(matching.length / limit)) },
      });
    }),
  );
  return { asked };
}

function useInventory(search: string) {
  return usePagedResource<Item, Filters>({
    filters: { search },
    load: async (query) => (await ApiClient.get('/inventory', { params: query })).data,
    cacheKey: key,
    failureMessage: 'Failed to load inventory.',
    pending: { feature: 'inventory', updateOperations: ['update'] },
    initialLimit: 2,
  });
}

const items: Item[] = [
  { _id: 'a', name: 'Rice' },
  { _id: 'b', name: 'Beans' },
  { _id: 'c', name: 'Red rice' },
];

describe('usePagedResource', () => {
  it('loads the first page at once and keeps the answer in the read cache', async () => {
    signIn();
    const { asked } = inventoryService(items);
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.rows).toHaveLength(2));
    expect(asked).toEqual(['?search=&page=1&limit=2']);
    expect(result.current).toMatchObject({ offline: false, failed: false, page: 1, limit: 2, meta: { total: 3, lastPage: 2 } });
    expect(ReadCache.get('inventory::1:2')?.data).toMatchObject({ data: items.slice(0, 2), meta: { total: 3 } });
  });

  it('shows the cached page with the offline flag when the service cannot be reached', async () => {
    signIn();
    ReadCache.put('inventory::1:2', { data: items.slice(0, 2), meta: { total: 3, page: 1, limit: 2, lastPage: 2 } });
    inventoryService(items, { down: 'network' });
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.offline).toBe(true));
    expect(result.current.rows.map((row) => row._id)).toEqual(['a', 'b']);
    expect(result.current.meta).toMatchObject({ total: 3, lastPage: 2 });
    expect(result.current.cachedAt).not.toBeNull();
    expect(toasts()).toEqual(['Network error — check your connection and try again.']);
  });

  it('a cached answer without meta is shown as one page of all its rows', async () => {
    signIn();
    ReadCache.put('inventory::1:2', items);
    inventoryService(items, { down: 'network' });
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.offline).toBe(true));
    expect(result.current.rows).toHaveLength(3);
    expect(result.current.meta).toEqual({ total: 3, page: 1, lastPage: 1, limit: 2 });
  });

  it.each([
    ['offline with nothing cached', 'network' as const, false],
    ['refused by the service, even with a cached page', 500 as const, true],
  ])('%s: the screen toast and no rows', async (_label, down, withCache) => {
    signIn();
    if (withCache) ReadCache.put('inventory::1:2', { data: items });
    inventoryService(items, { down });
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.failed).toBe(true));
    expect(result.current.rows).toEqual([]);
    expect(result.current.offline).toBe(false);
    expect(toasts()).toContain('Failed to load inventory.');
  });

  it('a reload the service refuses keeps the rows that were on display', async () => {
    signIn();
    inventoryService(items);
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.rows).toHaveLength(2));
    inventoryService(items, { down: 500 });
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.failed).toBe(true));
    expect(result.current.rows.map((row) => row._id)).toEqual(['a', 'b']);
    expect(toasts()).toContain('Failed to load inventory.');
  });

  it('another business never sees this one\'s cached page', async () => {
    signIn();
    ReadCache.put('inventory::1:2', { data: items });
    signIn({ ...OWNER, _id: 'x', businessId: 'business-2' });
    inventoryService(items, { down: 'network' });
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.failed).toBe(true));
    expect(result.current.rows).toEqual([]);
  });

  it('waits for the last change of the search, asks once, and goes back to page 1', async () => {
    signIn();
    const { asked } = inventoryService(items);
    const { result, rerender } = renderHook(({ search }) => useInventory(search), { initialProps: { search: '' } });
    await waitFor(() => expect(result.current.rows).toHaveLength(2));
    act(() => result.current.setPage(2));
    await waitFor(() => expect(result.current.rows.map((row) => row._id)).toEqual(['c']));
    rerender({ search: 'r' });
    rerender({ search: 'ri' });
    rerender({ search: 'ric' });
    expect(result.current.page).toBe(1);
    await waitFor(() => expect(result.current.rows.map((row) => row._id)).toEqual(['a', 'c']));
    expect(asked).toEqual(['?search=&page=1&limit=2', '?search=&page=2&limit=2', '?search=ric&page=1&limit=2']);
  });

  it('drops an answer that arrives after a newer query was asked', async () => {
    signIn();
    server.use(
      http.get(api('/inventory'), async ({ request }) => {
        const search = new URL(request.url).searchParams.get('search');
        if (search === 'slow') await delay(400);
        return HttpResponse.json({ data: [{ _id: search, name: search }] });
      }),
    );
    const { result, rerender } = renderHook(({ search }) =>
      usePagedResource<Item, Filters>({ filters: { search }, load: async (query) => (await ApiClient.get('/inventory', { params: query })).data, cacheKey: key, failureMessage: 'x', debounceMs: 10 }),
      { initialProps: { search: 'slow' } },
    );
    rerender({ search: 'fast' });
    await waitFor(() => expect(result.current.rows.map((row) => row._id)).toEqual(['fast']));
    await delay(500);
    expect(result.current.rows.map((row) => row._id)).toEqual(['fast']);
  });

  it('shows a queued write at once and loads again when it has left the queue', async () => {
    signIn();
    const { asked } = inventoryService(items);
    const { result } = renderHook(() => useInventory(''));
    await waitFor(() => expect(result.current.rows).toHaveLength(2));
    act(() => {
      useMutationQueue.setState({
        mutations: [{ localId: 'm1', createdAt: '', userId: OWNER._id, feature: 'inventory', operation: 'update', method: 'PATCH', path: '/inventory/a', entityId: 'a', displaySnapshot: { _id: 'a', name: 'Rice 50kg' } }],
      });
    });
    expect(result.current.rows[0]).toEqual({ _id: 'a', name: 'Rice 50kg', _pendingSync: true });
    act(() => useMutationQueue.setState({ mutations: [] }));
    await waitFor(() => expect(asked).toHaveLength(2));
    expect(result.current.rows[0]).toEqual({ _id: 'a', name: 'Rice' });
  });

  it('without a cache key keeps no copy: offline it keeps the rows on display and says it failed', async () => {
    signIn();
    const { asked } = inventoryService(items);
    const { result } = renderHook(() =>
      usePagedResource<Item, Filters>({
        filters: { search: '' },
        load: async (query) => (await ApiClient.get('/inventory', { params: query })).data,
        failureMessage: 'Failed to load items.',
        initialLimit: 2,
      }),
    );
    await waitFor(() => expect(result.current.rows).toHaveLength(2));
    expect(Object.keys(localStorage).filter((k) => k.startsWith(CACHE_ENTRY_PREFIX))).toEqual([]);
    inventoryService(items, { down: 'network' });
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.failed).toBe(true));
    expect(result.current.rows.map((row) => row._id)).toEqual(['a', 'b']);
    expect(result.current.offline).toBe(false);
    expect(toasts()).toContain('Failed to load items.');
    expect(asked).toEqual(['?search=&page=1&limit=2']);
  });
});
