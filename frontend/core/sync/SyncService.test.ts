import { waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, server } from '../../test/server';
import { OWNER, setOnline, signIn } from '../../test/session';
import { useToastStore } from '../toast/ToastCenter';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { useCollectionsStore } from './CollectionsStore';
import { SyncService } from './SyncService';

const collections = () => useCollectionsStore.getState().collections;

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('SyncService.syncDown', () => {
  it('stores list answers, ignores an object without data, survives a failed pull, and updates the clock', async () => {
    signIn();
    const asked: string[] = [];
    server.use(
      http.get(api('/:collection'), ({ params }) => {
        asked.push(String(params.collection));
        switch (params.collection) {
          case 'sales':
            return HttpResponse.json({ data: [{ id: 's1' }] });
          case 'expenses':
            return HttpResponse.json({ total: 3 });
          case 'alerts':
            return HttpResponse.error();
          default:
            return HttpResponse.json([{ id: 'u1' }]);
        }
      }),
    );
    useCollectionsStore.getState().setCollection('expenses', [{ id: 'kept', createdAt: '' }]);
    const sync = vi.spyOn(useWorkspaceStore.getState(), 'sync');
    await SyncService.syncDown();
    expect(asked).toEqual(['sales', 'expenses', 'alerts', 'users', 'invoices', 'estimates']);
    expect(collections()).toMatchObject({ sales: [{ id: 's1' }], expenses: [{ id: 'kept', createdAt: '' }], notifications: [], staff: [{ id: 'u1' }] });
    expect(sync).toHaveBeenCalledTimes(1);
  });

  it('a pull the service refuses (a member of staff may not read the staff list) is logged, not shown', async () => {
    signIn();
    server.use(
      http.get(api('/:collection'), ({ params }) =>
        params.collection === 'users' ? HttpResponse.json({ message: 'Only the business owner may do this.' }, { status: 403 }) : HttpResponse.json({ data: [] }),
      ),
    );
    await SyncService.syncDown();
    expect(useToastStore.getState().toasts).toEqual([]);
    expect(console.warn).toHaveBeenCalledWith(expect.stringContaining('Failed to pull staff from /users'), expect.anything());
  });

  it('does nothing without a session', async () => {
    const sync = vi.spyOn(useWorkspaceStore.getState(), 'sync');
    await SyncService.syncDown();
    expect(sync).not.toHaveBeenCalled();
  });
});

describe('SyncService.watchConnectivity', () => {
  it('sends the queued writes when the network returns, and stops listening when asked', async () => {
    signIn();
    setOnline(false, false);
    const sent: string[] = [];
    server.use(http.post(api('/invoices'), async ({ request }) => (sent.push(await request.text()), HttpResponse.json({}))));
    const stop = SyncService.watchConnectivity();
    useCollectionsStore.getState().addDoc('invoices', { id: 'a' });
    useCollectionsStore.getState().addDoc('invoices', { id: 'b' });
    useCollectionsStore.getState().addDoc('invoices', { id: 'c' });
    expect(sent).toEqual([]);

    setOnline(true);
    await waitFor(() => expect(useCollectionsStore.getState().actionQueue).toEqual([]));
    expect(sent.map((body) => JSON.parse(body).id)).toEqual(['a', 'b', 'c']);

    stop();
    setOnline(false, false);
    useCollectionsStore.getState().addDoc('invoices', { id: 'd' });
    setOnline(true);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(useCollectionsStore.getState().actionQueue).toHaveLength(1);
  });

  it('starts a run at once when called while online', async () => {
    signIn();
    useCollectionsStore.setState({ actionQueue: [{ type: 'DELETE', collection: 'invoices', payload: { id: 'z' }, id: 'act', userId: OWNER._id }] });
    server.use(http.delete(api('/invoices/z'), () => HttpResponse.json({})));
    const stop = SyncService.watchConnectivity();
    await waitFor(() => expect(useCollectionsStore.getState().actionQueue).toEqual([]));
    stop();
  });
});
