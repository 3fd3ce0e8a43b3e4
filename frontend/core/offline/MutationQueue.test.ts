import { waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { api, server } from '../../test/server';
import { CASHIER, OWNER, setOnline, signIn } from '../../test/session';
import { ApiClient } from '../api/ApiClient';
import { useToastStore } from '../toast/ToastCenter';
import { QUEUE_RETRY_INTERVAL_MS } from './replayTriggers';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { BUSY_QUEUED_INFO_MESSAGE, droppedMessage, MutationQueue, QUEUED_INFO_MESSAGE, startMutationReplay, SYNCED_MESSAGE, useMutationQueue, type MutationDescriptor, type QueuedMutation, type SendOptions } from './MutationQueue';

const toasts = () => useToastStore.getState().toasts.map((toast) => `${toast.type}: ${toast.message}`);
const queued = () => useMutationQueue.getState().mutations;

function update(id: string, name: string): MutationDescriptor {
  return { feature: 'inventory', operation: 'update', method: 'PATCH', path: `/inventory/${id}`, payload: { name }, entityId: id, displaySnapshot: { _id: id, name } };
}

function queue(...entries: Array<Partial<QueuedMutation> & MutationDescriptor>) {
  useMutationQueue.setState({
    mutations: entries.map((entry, index) => ({ localId: `offline-mutation-${index}-aaaaaa`, createdAt: new Date(0).toISOString(), userId: OWNER._id, ...entry })),
  });
}

/** Records every replayed request as "METHOD path body". */
function recordRequests(answer: (method: string, path: string) => Response | Promise<Response> = () => HttpResponse.json({})) {
  const sent: string[] = [];
  const keys: Array<string | null> = [];
  server.use(
    http.all(api('/inventory*'), async ({ request }) => {
      const path = new URL(request.url).pathname.replace(/^.*\/api\/v1/, '');
      const body = request.method === 'DELETE' ? '' : await request.text();
      sent.push(`${request.method} ${path} ${body}`.trim());
      keys.push(request.headers.get('idempotency-key'));
      return answer(request.method, path);
    }),
  );
  return { sent, keys };
}

describe('MutationQueue.run', () => {
  it('returns the online answer and queues nothing', async () => {
    signIn();
    recordRequests(() => HttpResponse.json({ _id: 'i1', name: 'Rice' }));
    const result = await MutationQueue.run(update('i1', 'Rice'), (options) => ApiClient.patch('/inventory/i1', { name: 'Rice' }, options).then((r) => r.data));
    expect(result).toEqual({ pending: false, data: { _id: 'i1', name: 'Rice' } });
    expect(queued()).toEqual([]);
  });

  it.each([409, 500])('passes a refusal (%i) on unchanged and queues nothing', async (status) => {
    signIn();
    recordRequests(() => HttpResponse.json({ message: 'Name taken' }, { status }));
    await expect(
      MutationQueue.run(update('i1', 'Rice'), (options) => ApiClient.patch('/inventory/i1', {}, options)),
    ).rejects.toMatchObject({ response: { status } });
    expect(queued()).toEqual([]);
  });

  it.each([503, 504])('queues a write the service could not take up (%i), saying so without telling the user to try again', async (status) => {
    signIn();
    recordRequests(() => HttpResponse.json({ message: 'The service is busy. Please try again.' }, { status }));
    const result = await MutationQueue.run(update('i1', 'Rice'), (options) => ApiClient.patch('/inventory/i1', { name: 'Rice' }, options));
    expect(result).toMatchObject({ pending: true });
    expect(queued().map((entry) => entry.entityId)).toEqual(['i1']);
    expect(toasts()).toEqual([`info: ${BUSY_QUEUED_INFO_MESSAGE}`]);
  });

  it('queues a write that got no answer, stamped with its user, and says so', async () => {
    signIn(CASHIER);
    server.use(http.patch(api('/inventory/i1'), () => HttpResponse.error()));
    const result = await MutationQueue.run(update('i1', 'Rice'), (options) => ApiClient.patch('/inventory/i1', { name: 'Rice' }, options));
    expect(result).toMatchObject({ pending: true, data: { _id: 'i1', name: 'Rice' } });
    expect(queued()).toHaveLength(1);
    const [entry] = queued();
    expect(entry.localId).toMatch(/^offline-mutation-\d{13}-[0-9a-z]{6}$/);
    expect(result.pending && result.localId).toBe(entry.localId);
    expect(Date.parse(entry.createdAt)).not.toBeNaN();
    expect(entry).toMatchObject({ ...update('i1', 'Rice'), userId: CASHIER._id });
    expect(entry.idempotencyKey).toMatch(/^[0-9a-f-]{36}$/);
    expect(toasts()).toEqual(['error: Network error — check your connection and try again.', `info: ${QUEUED_INFO_MESSAGE}`]);
  });

  it('a write carries the same Idempotency-Key on its first try and on its replay', async () => {
    signIn();
    let online = false;
    const { keys } = recordRequests(() => (online ? HttpResponse.json({ _id: 'srv-1' }) : HttpResponse.error()));
    const create: MutationDescriptor = { feature: 'inventory', operation: 'create', method: 'POST', path: '/inventory', payload: { name: 'Rice' }, displaySnapshot: { _id: 'offline-item-1', name: 'Rice' } };
    await MutationQueue.run(create, (options) => ApiClient.post('/inventory', { name: 'Rice' }, options));
    online = true;
    await MutationQueue.processQueue();
    expect(keys).toHaveLength(2);
    expect(keys[0]).toMatch(/^[0-9a-f-]{36}$/);
    expect(keys[1]).toBe(keys[0]);
    expect(queued()).toEqual([]);
  });
});

describe('MutationQueue.run behind a queued change of the same record', () => {
  it('queues the new change after the older one, so the later one lands last', async () => {
    signIn();
    queue(update('a', 'Older'));
    const { sent } = recordRequests();
    const send = vi.fn((options: SendOptions) => ApiClient.patch('/inventory/a', { name: 'Newer' }, options));
    const result = await MutationQueue.run(update('a', 'Newer'), send);
    expect(result.pending).toBe(true);
    expect(send).not.toHaveBeenCalled();
    await waitFor(() => expect(queued()).toEqual([]));
    expect(sent).toEqual(['PATCH /inventory/a {"name":"Older"}', 'PATCH /inventory/a {"name":"Newer"}']);
  });

  it('sends a change of another record, or one behind another user\'s queued change, at once', async () => {
    signIn();
    queue(update('a', 'Mine'), { ...update('b', 'Theirs'), userId: CASHIER._id });
    const { sent } = recordRequests();
    for (const id of ['c', 'b']) {
      const result = await MutationQueue.run(update(id, 'Now'), (options) => ApiClient.patch(`/inventory/${id}`, { name: 'Now' }, options));
      expect(result.pending).toBe(false);
    }
    expect(sent).toEqual(['PATCH /inventory/c {"name":"Now"}', 'PATCH /inventory/b {"name":"Now"}']);
  });
});

describe('MutationQueue.processQueue', () => {
  it.each([
    ['both are sent', 200, ['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/b {"name":"B"}'], [], [`success: ${SYNCED_MESSAGE}`]],
    ['no answer stops the run', 0, ['PATCH /inventory/a {"name":"A"}'], ['a', 'b'], ['error: Network error — check your connection and try again.']],
    ['a 401 that cannot be cured stops the run', 401, ['PATCH /inventory/a {"name":"A"}'], ['a', 'b'], ['error: Session expired — please log in again.']],
    ['a busy service (503) stops the run quietly', 503, ['PATCH /inventory/a {"name":"A"}'], ['a', 'b'], []],
    ['a gateway that cannot reach the service (502) stops the run quietly', 502, ['PATCH /inventory/a {"name":"A"}'], ['a', 'b'], []],
    ['a 500 drops it with its toast and the run goes on', 500, ['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/b {"name":"B"}'], [], ['error: Request failed (500). Please try again.', `error: ${droppedMessage({ operation: 'update', feature: 'inventory' })}`, `success: ${SYNCED_MESSAGE}`]],
    ['a 400 drops it with its toast and the run goes on', 400, ['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/b {"name":"B"}'], [], ['error: bad name', `error: ${droppedMessage({ operation: 'update', feature: 'inventory' })}`, `success: ${SYNCED_MESSAGE}`]],
  ])('when the first write meets %s', async (_label, firstStatus, expectedSent, left, expectedToasts) => {
    signIn(OWNER, { accessToken: 'access-1', refreshToken: 'refresh-1' });
    server.use(http.post(api('/auth/refresh'), () => new HttpResponse(null, { status: 401 })));
    queue(update('a', 'A'), update('b', 'B'));
    const { sent } = recordRequests((_method, path) => {
      if (path !== '/inventory/a' || firstStatus === 200) return HttpResponse.json({});
      if (firstStatus === 0) return HttpResponse.error();
      return HttpResponse.json(firstStatus === 400 ? { message: 'bad name' } : {}, { status: firstStatus });
    });
    await MutationQueue.processQueue();
    expect(sent).toEqual(expectedSent);
    expect(queued().map((entry) => entry.entityId)).toEqual(left);
    expect(toasts()).toEqual(expectedToasts);
    expect(useMutationQueue.getState().isSyncing).toBe(false);
  });

  it.each([
    ['offline', () => setOnline(false, false)],
    ['signed out', () => undefined],
  ])('sends nothing while %s', async (_label, arrange) => {
    if (_label !== 'signed out') signIn();
    arrange();
    queue(update('a', 'A'));
    const { sent } = recordRequests();
    await MutationQueue.processQueue();
    expect(sent).toEqual([]);
    expect(queued()).toHaveLength(1);
  });

  it('keeps a write queued while the run was out, after the entries the run left', async () => {
    signIn();
    queue(update('a', 'A'), update('b', 'B'));
    const { sent } = recordRequests(async (_method, path) => {
      if (path === '/inventory/a') {
        // A screen queues another write while the replay is sending.
        useMutationQueue.setState((state) => ({ mutations: [...state.mutations, { ...update('c', 'C'), localId: 'late', createdAt: '', userId: OWNER._id }] }));
        return HttpResponse.json({});
      }
      return HttpResponse.error();
    });
    await MutationQueue.processQueue();
    expect(sent).toEqual(['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/b {"name":"B"}']);
    expect(queued().map((entry) => entry.entityId)).toEqual(['b', 'c']);
  });

  it('a second run while one is under way returns at once', async () => {
    signIn();
    queue(update('a', 'A'));
    const { sent } = recordRequests();
    await Promise.all([MutationQueue.processQueue(), MutationQueue.processQueue()]);
    expect(sent).toHaveLength(1);
  });

  it("replays only the signed-in user's entries; the others keep their place for their own session", async () => {
    signIn(CASHIER);
    queue({ ...update('a', 'A'), userId: OWNER._id }, { ...update('b', 'B'), userId: CASHIER._id }, { ...update('c', 'C'), userId: OWNER._id });
    const { sent } = recordRequests();
    await MutationQueue.processQueue();
    expect(sent).toEqual(['PATCH /inventory/b {"name":"B"}']);
    expect(queued().map((entry) => entry.entityId)).toEqual(['a', 'c']);
    expect(MutationQueue.getAll()).toHaveLength(2);
    expect(MutationQueue.getOwn()).toEqual([]);

    signIn(OWNER);
    await MutationQueue.processQueue();
    expect(sent.slice(1)).toEqual(['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/c {"name":"C"}']);
  });

  it.each([
    ['the owner sends its staff\'s stamped entries of its business, and the nameless ones of it as its own', OWNER, ['b', 'c', 'e', 'f']],
    ['a cashier sends only its own, its older entry too', CASHIER, ['a', 'c']],
    ['the owner of another business sends only that business\'s, and the nameless unstamped one', { ...OWNER, _id: 'owner-2', businessId: 'business-2' }, ['d', 'e']],
  ])('%s', async (_, viewer, sentIds) => {
    const stamp = (userId: string, businessScope?: string) => ({ userId, businessScope });
    queue(
      { ...update('a', 'A'), ...stamp(CASHIER._id!) }, // an older entry: its business unknown to the owner
      { ...update('b', 'B'), ...stamp('user-cashier-2', 'business:business-1') },
      { ...update('c', 'C'), ...stamp(CASHIER._id!, 'business:business-1') },
      { ...update('d', 'D'), ...stamp('user-cashier-9', 'business:business-2') },
      { ...update('e', 'E'), userId: undefined }, // made by nobody, of no known business
      { ...update('f', 'F'), userId: undefined, businessScope: 'business:business-1' }, // made by nobody of business-1
    );
    signIn(viewer);
    const { sent } = recordRequests();
    await MutationQueue.processQueue();
    expect(sent).toEqual(sentIds.map((id) => `PATCH /inventory/${id} {"name":"${id.toUpperCase()}"}`));
    expect(queued().map((entry) => entry.entityId)).toEqual(['a', 'b', 'c', 'd', 'e', 'f'].filter((id) => !sentIds.includes(id)));
  });

  it('stamps a queued write with its maker\'s name and business', async () => {
    signIn(CASHIER);
    setOnline(false, false);
    recordRequests(() => HttpResponse.error());
    await MutationQueue.run(update('a', 'A'), (options) => ApiClient.patch('/inventory/a', { name: 'A' }, options));
    expect(queued()[0]).toMatchObject({ userId: CASHIER._id, userName: 'Chidi Cashier', businessScope: 'business:business-1' });
  });

  it('rewrites later entries that name a replayed create to the id the service gave it', async () => {
    signIn();
    const temp = 'offline-item-1700000000000';
    queue(
      { feature: 'inventory', operation: 'create', method: 'POST', path: '/inventory', payload: { name: 'Rice' }, displaySnapshot: { _id: temp, name: 'Rice' } },
      { ...update(temp, 'Rice 50kg'), payload: { name: 'Rice 50kg', relatedIds: [temp] } },
      { feature: 'inventory', operation: 'adjustStock', method: 'POST', path: `/inventory/${temp}0/adjust`, payload: { itemId: `${temp}0` }, entityId: `${temp}0`, displaySnapshot: { _id: `${temp}0` } },
      { feature: 'inventory', operation: 'delete', method: 'DELETE', path: `/inventory/${temp}`, entityId: temp, displaySnapshot: { _id: temp } },
    );
    const { sent } = recordRequests((method) => (method === 'POST' ? HttpResponse.json({ data: { _id: 'srv-42' } }) : method === 'DELETE' ? HttpResponse.error() : HttpResponse.json({})));
    await MutationQueue.processQueue();
    expect(sent).toEqual([
      'POST /inventory {"name":"Rice"}',
      'PATCH /inventory/srv-42 {"name":"Rice 50kg","relatedIds":["srv-42"]}',
      `POST /inventory/${temp}0/adjust {"itemId":"${temp}0"}`,
      'DELETE /inventory/srv-42',
    ]);
    // The delete got no answer: it stays queued, naming the real record.
    expect(queued()).toHaveLength(1);
    expect(queued()[0]).toMatchObject({ path: '/inventory/srv-42', entityId: 'srv-42', displaySnapshot: { _id: 'srv-42' } });
  });

  it('updates the status bar clock at the end of a run', async () => {
    signIn();
    queue(update('a', 'A'));
    recordRequests();
    const sync = vi.spyOn(useWorkspaceStore.getState(), 'sync');
    await MutationQueue.processQueue();
    expect(sync).toHaveBeenCalledTimes(1);
  });
});

describe('startMutationReplay', () => {
  // Runs before the other test starts the replay, so the retry timer is this test's fake one.
  it('sends a change kept for a busy answer by itself while the page stays online', async () => {
    vi.useFakeTimers({ toFake: ['setInterval'] });
    try {
      signIn();
      let busy = true;
      const { sent } = recordRequests(() => (busy ? HttpResponse.json({}, { status: 503 }) : HttpResponse.json({})));
      const result = await MutationQueue.run(update('a', 'A'), (options) => ApiClient.patch('/inventory/a', { name: 'A' }, options));
      expect(result.pending).toBe(true);
      busy = false;
      startMutationReplay();
      await vi.advanceTimersByTimeAsync(QUEUE_RETRY_INTERVAL_MS);
      await vi.waitFor(() => expect(queued()).toEqual([]));
      expect(sent).toEqual(['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/a {"name":"A"}']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('replays on every "online" event', async () => {
    signIn();
    startMutationReplay();
    startMutationReplay();
    queue(update('a', 'A'));
    const { sent } = recordRequests();
    setOnline(true);
    await waitFor(() => expect(queued()).toEqual([]));
    queue(update('b', 'B'));
    setOnline(true);
    await waitFor(() => expect(queued()).toEqual([]));
    expect(sent).toEqual(['PATCH /inventory/a {"name":"A"}', 'PATCH /inventory/b {"name":"B"}']);
  });
});
