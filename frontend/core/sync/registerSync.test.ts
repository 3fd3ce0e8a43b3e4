import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, server } from '../../test/server';
import { OWNER, setOnline, signIn } from '../../test/session';
import { isCreationQueued, scopedCollection, useCollectionsStore, type CollectionAction } from './CollectionsStore';
import { mergePulled } from './registerMerge';

const store = () => useCollectionsStore.getState();
const ids = (name = 'invoices') => scopedCollection(store(), name).map((doc) => doc.id);
const OTHER_OWNER = { ...OWNER, _id: 'user-owner-2', email: 'b@shop.test', businessId: 'business-2' };

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => undefined);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

function serveRegister(name: string, docs: Array<Record<string, unknown>>, pageSize = 1000) {
  const asked: string[] = [];
  server.use(
    http.get(api(`/${name}`), ({ request }) => {
      const query = new URL(request.url).searchParams;
      asked.push(query.toString());
      const page = Number(query.get('page') ?? 1);
      const data = docs.slice((page - 1) * pageSize, page * pageSize);
      return HttpResponse.json({ data, meta: { total: docs.length, page, limit: pageSize, lastPage: Math.max(1, Math.ceil(docs.length / pageSize)) } });
    }),
  );
  return asked;
}

describe('pull merge', () => {
  const action = (type: CollectionAction['type'], id: string, extra: Record<string, unknown> = {}, scope = 'business:b1'): CollectionAction => ({
    type,
    collection: 'invoices',
    payload: { id, ...extra },
    id: `${type}-${id}`,
    scope,
  });
  const doc = (id: string, extra: Record<string, unknown> = {}) => ({ id, createdAt: '', ...extra });

  it.each([
    ['the service alone', [doc('A'), doc('B')], [], [], ['A', 'B']],
    ['a queued creation is kept after what the service holds', [doc('A')], [], [action('ADD', 'Q')], ['A', 'Q']],
    ['a creation already sent is not shown twice', [doc('Q')], [], [action('ADD', 'Q')], ['Q']],
    ['a queued deletion hides the pulled document', [doc('A'), doc('B')], [], [action('DELETE', 'A')], ['B']],
    ['a creation deleted before it was sent stays hidden', [], [], [action('ADD', 'Q'), action('DELETE', 'Q')], []],
    ['another business’s queued work is not shown', [doc('A')], [], [action('ADD', 'X', {}, 'business:b2')], ['A']],
    ['a refused creation stays to show why', [doc('A')], [doc('R', { syncError: 'client is required' }), doc('gone')], [], ['A', 'R']],
  ])('%s', (_label, pulled, local, queue, expected) => {
    expect(mergePulled(pulled, local, queue, 'invoices', 'business:b1').map((d) => d.id)).toEqual(expected);
  });

  it('lays queued changes over the pulled document', () => {
    const merged = mergePulled([doc('A', { status: 'Pending', client: 'C' })], [], [action('UPDATE', 'A', { status: 'Paid' })], 'invoices', 'business:b1');
    expect(merged).toEqual([{ id: 'A', createdAt: '', status: 'Paid', client: 'C' }]);
  });
});

describe('registers per business', () => {
  it("a second business on this computer never sees the first's invoices, and pulls its own", async () => {
    signIn();
    setOnline(false, false);
    store().addDoc('invoices', { id: 'INV-1', client: 'Ours' });
    expect(ids()).toEqual(['INV-1']);

    signIn(OTHER_OWNER);
    expect(ids()).toEqual([]);
    setOnline(true, false);
    serveRegister('invoices', [{ id: 'INV-9', client: 'Theirs', createdAt: '' }]);
    serveRegister('estimates', []);
    await store().pullRegisters();
    expect(ids()).toEqual(['INV-9']);

    // Back to the first business: its queued creation is still there, unsent, and only that.
    signIn(OWNER);
    expect(ids()).toEqual(['INV-1']);
    expect(store().actionQueue.map((a) => a.payload.id)).toEqual(['INV-1']);
  });

  it('a register cleared from this computer comes back from the service, page after page, with queued work kept', async () => {
    signIn();
    setOnline(false, false);
    store().addDoc('invoices', { id: 'INV-new', client: 'Offline' });
    store().deleteDoc('invoices', 'INV-1');
    setOnline(true, false);
    const held = Array.from({ length: 2500 }, (_, i) => ({ id: `INV-${i}`, client: `C${i}`, createdAt: '' }));
    const asked = serveRegister('invoices', held);
    serveRegister('estimates', [{ id: 'EST-1', client: 'E', createdAt: '' }]);
    await store().pullRegisters();
    expect(asked).toEqual(['page=1&limit=1000', 'page=2&limit=1000', 'page=3&limit=1000']);
    const invoices = ids();
    expect(invoices).toHaveLength(2500); // 2,500 held, one hidden as deleted, one queued creation added
    expect(invoices).not.toContain('INV-1');
    expect(invoices.at(-1)).toBe('INV-new');
    expect(ids('estimates')).toEqual(['EST-1']);
  });

  it('a creation sent while the pull was out is not lost from the register', async () => {
    signIn();
    setOnline(false, false);
    store().addDoc('invoices', { id: 'INV-5', client: 'A' });
    setOnline(true, false);
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    server.use(
      // The page was read before the creation arrived, and answers only after it was sent.
      http.get(api('/invoices'), async () => {
        await gate;
        return HttpResponse.json({ data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 1000 } });
      }),
      http.post(api('/invoices'), async ({ request }) => HttpResponse.json({ data: await request.json() }, { status: 201 })),
    );
    serveRegister('estimates', []);
    const pull = store().pullRegisters();
    await store().processQueue();
    expect(store().actionQueue).toEqual([]);
    release();
    await pull;
    expect(ids()).toEqual(['INV-5']);
  });

  it('a refused pull keeps the register as it was', async () => {
    signIn();
    store().setCollection('invoices', [{ id: 'INV-5', createdAt: '' }]);
    server.use(http.get(api('/invoices'), () => HttpResponse.json({ message: 'No' }, { status: 403 })));
    serveRegister('estimates', []);
    await store().pullRegisters();
    expect(ids()).toEqual(['INV-5']);
  });
});

describe('sending creations', () => {
  it('follows the number the service gave: the copy and its queued writes are renamed', async () => {
    signIn();
    setOnline(false, false);
    store().addDoc('invoices', { id: 'INV-42', client: 'Chidi' });
    store().updateDoc('invoices', 'INV-42', { status: 'Paid' });
    store().addDoc('invoices', { id: 'INV-7', client: 'Other' });
    store().deleteDoc('invoices', 'INV-42');
    const sent: string[] = [];
    server.use(
      http.all(api('/invoices*'), async ({ request }) => {
        const path = new URL(request.url).pathname.replace(/^.*\/api\/v1/, '');
        sent.push(`${request.method} ${path}`);
        if (request.method !== 'POST') return HttpResponse.json({});
        const body = (await request.json()) as { id: string };
        return HttpResponse.json({ data: { ...body, id: body.id === 'INV-42' ? 'INV-43' : body.id } }, { status: 201 });
      }),
    );
    setOnline(true, false);
    expect(isCreationQueued(store().actionQueue, 'invoices', 'INV-42')).toBe(true);
    await store().processQueue();
    expect(sent).toEqual(['POST /invoices', 'PUT /invoices/INV-43', 'POST /invoices', 'DELETE /invoices/INV-43']);
    expect(store().actionQueue).toEqual([]);
    expect(ids()).toEqual(['INV-7']);
  });

  it('renames the copy on this computer when the service answers another number', async () => {
    signIn();
    server.use(http.post(api('/invoices'), () => HttpResponse.json({ data: { id: 'INV-100' } }, { status: 201 })));
    store().addDoc('invoices', { id: 'INV-99', client: 'A' });
    await vi.waitFor(() => expect(ids()).toEqual(['INV-100']));
  });

  it('a creation the service refuses stays on this computer marked with its message', async () => {
    signIn();
    server.use(http.post(api('/invoices'), () => HttpResponse.json({ message: ['client must not be empty'] }, { status: 400 })));
    store().addDoc('invoices', { id: 'INV-3', client: '' });
    await vi.waitFor(() => expect(store().actionQueue).toEqual([]));
    expect(scopedCollection(store(), 'invoices')).toEqual([expect.objectContaining({ id: 'INV-3', syncError: 'client must not be empty' })]);
  });
});
