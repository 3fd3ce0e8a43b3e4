import { waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, server } from '../../test/server';
import { CASHIER, OWNER, setOnline, signIn, signOut } from '../../test/session';
import { OFFLINE_ALERT, SYNC_COMPLETE_ALERT, useCollectionsStore, type CollectionAction } from './CollectionsStore';

const store = () => useCollectionsStore.getState();
let alerts: string[];

beforeEach(() => {
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text?: unknown) => void alerts.push(String(text)));
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

/** Records every collection request as "METHOD path body". */
function recordRequests(answer: (method: string, path: string) => Response = () => HttpResponse.json({})) {
  const sent: string[] = [];
  const keys: Array<string | null> = [];
  server.use(
    http.all(api('/*'), async ({ request }) => {
      const path = new URL(request.url).pathname.replace(/^.*\/api\/v1/, '');
      const body = ['GET', 'DELETE'].includes(request.method) ? '' : await request.text();
      sent.push(`${request.method} ${path} ${body}`.trim());
      keys.push(request.headers.get('idempotency-key'));
      return answer(request.method, path);
    }),
  );
  return { sent, keys };
}

function action(type: CollectionAction['type'], collection: string, payload: Record<string, unknown>, userId = OWNER._id): CollectionAction {
  return { type, collection, payload, id: `${type}-${String(payload.id)}`, userId };
}

describe('CollectionsStore writes', () => {
  it('made offline change the documents at once and are sent in order when the network returns', async () => {
    signIn();
    setOnline(false, false);
    const { sent, keys } = recordRequests();
    const doc = store().addDoc('invoices', { id: 'inv-1', number: 'INV-1', createdAt: 'ignored' });
    store().updateDoc('invoices', 'inv-1', { number: 'INV-1b' });
    store().addDoc('estimates', { number: 'EST-1' });
    expect(doc.createdAt).not.toBe('ignored');
    expect(store().collections.invoices).toEqual([{ id: 'inv-1', number: 'INV-1b', createdAt: doc.createdAt }]);
    expect(store().collections.estimates[0].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(sent).toEqual([]);

    setOnline(true, false);
    await store().processQueue();
    expect(sent).toEqual([
      `POST /invoices ${JSON.stringify({ id: 'inv-1', number: 'INV-1', createdAt: doc.createdAt })}`,
      'PUT /invoices/inv-1 {"number":"INV-1b","id":"inv-1"}',
      `POST /estimates ${JSON.stringify(store().collections.estimates[0])}`,
    ]);
    // Creates carry their action id as idempotency key; the others carry none.
    expect(keys[0]).toMatch(/^[0-9a-f-]{36}$/);
    expect(keys[1]).toBeNull();
    expect(store().actionQueue).toEqual([]);
  });

  it.each([
    ['sales', '/sales/s1'],
    ['staff', '/users/s1'],
    ['notifications', '/alerts/s1'],
    ['invoices', '/invoices/s1'],
  ])('a DELETE in %s goes to %s', async (collection, path) => {
    signIn();
    const { sent } = recordRequests();
    store().setCollection(collection, [{ id: 's1', createdAt: '' }]);
    store().deleteDoc(collection, 's1');
    await waitFor(() => expect(sent).toEqual([`DELETE ${path}`]));
    expect(store().collections[collection]).toEqual([]);
  });
});

describe('CollectionsStore.processQueue', () => {
  it.each([
    ['a 400 with a body drops it and sends the next', 400, ['POST /invoices {"id":"1"}', 'POST /invoices {"id":"2"}'], [], []],
    ['a 500 with a body drops it and sends the next', 500, ['POST /invoices {"id":"1"}', 'POST /invoices {"id":"2"}'], [], []],
    ['a 403 alerts with the body and stops', 403, ['POST /invoices {"id":"1"}'], ['ADD-1', 'ADD-2'], ['Backend Sync Error:\n{\n  "message": "Forbidden"\n}']],
    ['no answer alerts and stops', 0, ['POST /invoices {"id":"1"}'], ['ADD-1', 'ADD-2'], ['Sync Error: Network Error']],
  ])('%s', async (_label, status, expectedSent, left, expectedAlerts) => {
    signIn();
    useCollectionsStore.setState({ actionQueue: [action('ADD', 'invoices', { id: '1' }), action('ADD', 'invoices', { id: '2' })] });
    const { sent } = recordRequests((_method, path) => {
      if (!sent.at(-1)?.includes('"1"') || path !== '/invoices') return HttpResponse.json({});
      if (status === 0) return HttpResponse.error();
      return HttpResponse.json({ message: status === 403 ? 'Forbidden' : 'bad' }, { status });
    });
    await store().processQueue();
    expect(sent).toEqual(expectedSent);
    expect(store().actionQueue.map((entry) => entry.id)).toEqual(left);
    expect(alerts).toEqual(expectedAlerts);
    expect(store().isSyncing).toBe(false);
  });

  it('a 500 without a body is a sync error that stops the run', async () => {
    signIn();
    useCollectionsStore.setState({ actionQueue: [action('DELETE', 'invoices', { id: '1' })] });
    recordRequests(() => new HttpResponse(null, { status: 500 }));
    await store().processQueue();
    expect(alerts).toEqual(['Sync Error: Request failed with status code 500']);
    expect(store().actionQueue).toHaveLength(1);
  });

  it.each([
    ['offline', () => setOnline(false, false)],
    ['signed out', () => signOut()],
  ])('sends nothing while %s', async (_label, arrange) => {
    signIn();
    arrange();
    useCollectionsStore.setState({ actionQueue: [action('ADD', 'invoices', { id: '1' })] });
    const { sent } = recordRequests();
    await store().processQueue();
    expect(sent).toEqual([]);
    expect(store().actionQueue).toHaveLength(1);
  });

  it('a write made while a run is sending is kept after the run', async () => {
    signIn();
    useCollectionsStore.setState({ actionQueue: [action('ADD', 'invoices', { id: '1' })] });
    const { sent } = recordRequests(() => {
      if (sent.length === 1) store().addDoc('invoices', { id: '2' });
      return HttpResponse.json({});
    });
    await store().processQueue();
    expect(sent).toHaveLength(1);
    expect(store().actionQueue.map((entry) => entry.payload.id)).toEqual(['2']);
    await store().processQueue();
    expect(sent).toHaveLength(2);
    expect(store().actionQueue).toEqual([]);
  });

  it("sends only the signed-in user's actions; the others keep their place", async () => {
    signIn(CASHIER);
    useCollectionsStore.setState({
      actionQueue: [action('ADD', 'invoices', { id: '1' }, OWNER._id), action('ADD', 'invoices', { id: '2' }, CASHIER._id), action('ADD', 'invoices', { id: '3' }, OWNER._id)],
    });
    const { sent } = recordRequests();
    await store().processQueue();
    expect(sent).toEqual(['POST /invoices {"id":"2"}']);
    expect(store().actionQueue.map((entry) => entry.payload.id)).toEqual(['1', '3']);
  });

  it('records the user who made each write', () => {
    signIn(CASHIER);
    setOnline(false, false);
    store().addDoc('invoices', { id: 'x' });
    expect(store().actionQueue[0]).toMatchObject({ type: 'ADD', collection: 'invoices', userId: CASHIER._id });
  });
});

describe('pulling collections', () => {
  it('syncAll offline alerts and sends nothing', async () => {
    signIn();
    setOnline(false, false);
    useCollectionsStore.setState({ actionQueue: [action('ADD', 'invoices', { id: '1' })] });
    const { sent } = recordRequests();
    await store().syncAll();
    expect(alerts).toEqual([OFFLINE_ALERT]);
    expect(sent).toEqual([]);
  });

  it('syncAll drains the queue, then pulls the four collections in order, storing an object without data as it came', async () => {
    signIn();
    useCollectionsStore.setState({ actionQueue: [action('ADD', 'invoices', { id: '1' })] });
    const bodies: Record<string, unknown> = {
      '/sales': { data: [{ id: 's1' }] },
      '/expenses': { total: 0 },
      '/alerts': [{ id: 'n1' }],
    };
    const { sent } = recordRequests((method, path) =>
      method === 'GET' && path === '/users' ? new HttpResponse(null, { status: 500 }) : HttpResponse.json(bodies[path] ?? {}),
    );
    store().setCollection('staff', [{ id: 'old', createdAt: '' }]);
    await store().syncAll();
    expect(sent).toEqual(['POST /invoices {"id":"1"}', 'GET /sales', 'GET /expenses', 'GET /alerts', 'GET /users', 'GET /invoices', 'GET /estimates']);
    expect(store().collections).toMatchObject({
      sales: [{ id: 's1' }],
      expenses: { total: 0 },
      notifications: [{ id: 'n1' }],
      staff: [{ id: 'old', createdAt: '' }],
    });
    expect(store().lastSyncTime).toEqual(expect.any(Number));
    expect(alerts).toEqual([SYNC_COMPLETE_ALERT]);
  });
});
