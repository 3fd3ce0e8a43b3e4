import { delay, http, HttpResponse } from 'msw';
import { ApiClient, REQUEST_TIMEOUT_MS } from '../core/api/ApiClient';
import { totalPending } from '../core/frame/pendingSources';
import { QUEUE_RETRY_INTERVAL_MS } from '../core/offline/replayTriggers';
import { ToastCenter } from '../core/toast/ToastCenter';
import {
  OfflineSalesQueue,
  SALES_SYNCED_MESSAGE,
  SALE_BUSY_QUEUED_MESSAGE,
  SALE_QUEUED_MESSAGE,
  droppedSaleMessage,
  pendingSaleAmount,
  useOfflineSalesQueue,
} from './OfflineSalesQueue';
import type { SaleRequest } from './saleTypes';
import { api, cashier, server, signIn, signOut, toastTexts } from './testSupport';


const request = (name: string, over: Partial<SaleRequest> = {}): SaleRequest => ({
  items: [
    { itemId: 'rice', quantity: 2, packageType: 'carton', sellingPrice: 1000, discount: 0 },
    { itemId: 'oil', quantity: 1.25, packageType: 'piece', sellingPrice: 800, discount: 0 },
  ],
  paymentMethod: 'cash',
  isSplitPayment: false,
  branchId: 'branch-1',
  customerName: name,
  customerPhone: '',
  customerEmail: '',
  globalDiscount: 0,
  customerType: 'NORMAL',
  saveAsCustomer: false,
  ...over,
});

interface Seen {
  name: string;
  key: string | null;
  cashierId?: string;
}

/** A service that answers each POST /sales by the customer's name: "offline", a status, or success. */
function salesService(outcomes: Record<string, number | 'offline'> = {}) {
  const seen: Seen[] = [];
  server.use(
    http.post(api('/sales'), async ({ request: req }) => {
      const body = (await req.json()) as SaleRequest;
      seen.push({ name: body.customerName, key: req.headers.get('Idempotency-Key'), cashierId: body.cashierId });
      const outcome = outcomes[body.customerName];
      if (outcome === 'offline') return HttpResponse.error();
      if (typeof outcome === 'number') return HttpResponse.json({ message: 'Bad sale' }, { status: outcome });
      return HttpResponse.json({ _id: `sale-${seen.length}`, invoiceNo: `INV-${seen.length}`, ...body }, { status: 201 });
    }),
  );
  return seen;
}

async function queueOffline(...names: string[]) {
  const seen = salesService(Object.fromEntries(names.map((n) => [n, 'offline' as const])));
  for (const name of names) await OfflineSalesQueue.submitSale(request(name));
  return seen;
}

const queuedNames = () => useOfflineSalesQueue.getState().pendingSales.map((p) => p.payload.customerName);

beforeEach(() => {
  useOfflineSalesQueue.setState({ pendingSales: [], isSyncing: false });
  ToastCenter.clearToasts();
  signIn();
});

describe('submitSale', () => {
  it('returns the service sale when the service answers', async () => {
    const seen = salesService();
    const result = await OfflineSalesQueue.submitSale(request('Ada'));
    expect(result).toMatchObject({ pending: false, sale: { _id: 'sale-1', invoiceNo: 'INV-1' } });
    expect(seen[0].key).toMatch(/^[0-9a-f-]{36}$/);
    expect(queuedNames()).toEqual([]);
  });

  it.each([400, 409, 500])('passes a refusal (%i) on and keeps nothing', async (status) => {
    salesService({ Ada: status });
    await expect(OfflineSalesQueue.submitSale(request('Ada'))).rejects.toMatchObject({ response: { status } });
    expect(queuedNames()).toEqual([]);
  });

  it('keeps a sale whose request goes unanswered past the time limit, as one made offline', async () => {
    const seen: (string | null)[] = [];
    server.use(
      http.post(api('/sales'), async ({ request: req }) => {
        seen.push(req.headers.get('Idempotency-Key'));
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    ApiClient.defaults.timeout = 50;
    try {
      const result = await OfflineSalesQueue.submitSale(request('Ada'));
      expect(result.pending).toBe(true);
    } finally {
      ApiClient.defaults.timeout = REQUEST_TIMEOUT_MS;
    }
    expect(queuedNames()).toEqual(['Ada']);
    expect(useOfflineSalesQueue.getState().pendingSales[0].idempotencyKey).toBe(seen[0]);
  });

  it.each([503, 502])('keeps a sale the service could not take up (%i), to send with the same key later, and never says "try again"', async (status) => {
    const seen = salesService({ Ada: status });
    const result = await OfflineSalesQueue.submitSale(request('Ada'));
    expect(result.pending).toBe(true);
    expect(queuedNames()).toEqual(['Ada']);
    expect(useOfflineSalesQueue.getState().pendingSales[0].idempotencyKey).toBe(seen[0].key);
    expect(toastTexts('error')).toEqual([]);
    expect(toastTexts('info')).toEqual([SALE_BUSY_QUEUED_MESSAGE]);
  });

  it('keeps a sale that got no answer, with a provisional sale less the global discount', async () => {
    salesService({ Ada: 'offline' });
    const lines = [
      { name: 'Rice', itemId: 'rice', quantity: 2, packageType: 'carton', sellingPrice: 1000, discount: 0 },
      { name: 'Oil', itemId: 'oil', quantity: 1.25, packageType: 'piece', sellingPrice: 800, discount: 0 },
    ];
    const result = await OfflineSalesQueue.submitSale(request('Ada', { globalDiscount: 500 }), lines);
    expect(result.pending).toBe(true);
    const { sale } = result;
    expect(sale._id).toMatch(/^PENDING-\d+$/);
    expect(sale.invoiceNo).toBe(sale._id);
    expect(sale.items?.map((l) => l.name)).toEqual(['Rice', 'Oil']);
    expect(sale.totalAmount).toBe(2500); // 3,000 of lines less 500
    expect(sale.globalDiscount).toBe(500);
    expect(sale).not.toHaveProperty('balanceAmount');
    expect(toastTexts('info')).toEqual([SALE_QUEUED_MESSAGE]);

    const [entry] = useOfflineSalesQueue.getState().pendingSales;
    expect(entry.tempId).toBe(sale._id);
    expect(entry.userId).toBe('user-1');
    expect(new Date(entry.createdAt).getTime()).toBe(Number(entry.tempId.slice(8)));
    // What is kept is exactly the body that failed, in the persisted envelope.
    const stored = JSON.parse(localStorage.getItem('kudiro-offline-sales')!);
    expect(stored).toEqual({ state: { pendingSales: [entry] }, version: 0 });
    expect(stored.state.pendingSales[0].payload).toEqual({ ...request('Ada', { globalDiscount: 500 }), cashierId: 'user-1' });
    expect(entry).toMatchObject({ userName: 'Tolu Cashier', businessScope: 'business:biz-1' });
  });

  it('counts in the status bar while it waits, whoever queued it', async () => {
    await queueOffline('A');
    signIn({ _id: 'user-2', businessId: 'biz-1' });
    await queueOffline('B');
    expect(totalPending()).toBe(2);
  });

  it('never shows a negative provisional total', () => {
    expect(pendingSaleAmount({ tempId: 'PENDING-1', payload: request('A', { globalDiscount: 99999 }), createdAt: '', idempotencyKey: 'k', userId: null })).toBe(0);
  });
});

describe('processQueue', () => {
  it('sends queued sales in order with the key made at the first try, once each', async () => {
    const seen = await queueOffline('A', 'B');
    const firstKeys = seen.map((s) => s.key);
    const replayed = salesService();
    await OfflineSalesQueue.processQueue();
    expect(replayed.map((s) => s.name)).toEqual(['A', 'B']);
    expect(replayed.map((s) => s.key)).toEqual(firstKeys);
    expect(queuedNames()).toEqual([]);
    expect(toastTexts('success')).toEqual([SALES_SYNCED_MESSAGE]);
  });

  it('drops a refused sale with its toast and goes on with the next', async () => {
    await queueOffline('A', 'B', 'C');
    const tempB = useOfflineSalesQueue.getState().pendingSales[1].tempId;
    const replayed = salesService({ B: 400 });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await OfflineSalesQueue.processQueue();
    expect(replayed.map((s) => s.name)).toEqual(['A', 'B', 'C']);
    expect(queuedNames()).toEqual([]);
    expect(toastTexts('error')).toContain(droppedSaleMessage(tempB));
    expect(toastTexts('success')).toEqual([SALES_SYNCED_MESSAGE]);
    expect(warn).toHaveBeenCalledWith('Dropping unsyncable queued sale', tempB, { message: 'Bad sale' });
    warn.mockRestore();
  });

  it.each([
    ['no answer', 'offline' as const],
    ['a 401 the refresh cannot cure', 401],
    ['a busy service (503)', 503],
    ['a gateway that cannot reach the service (502)', 502],
    ['a gateway timeout (504)', 504],
  ])('stops at %s and keeps it and the rest in order', async (_name, outcome) => {
    await queueOffline('A', 'B', 'C');
    ToastCenter.clearToasts();
    const replayed = salesService({ B: outcome });
    server.use(http.post(api('/auth/refresh'), () => HttpResponse.error()));
    await OfflineSalesQueue.processQueue();
    expect(replayed.map((s) => s.name)).toEqual(['A', 'B']);
    expect(queuedNames()).toEqual(['B', 'C']);
    expect(useOfflineSalesQueue.getState().isSyncing).toBe(false);
  });

  it('keeps a sale queued while a pass is running', async () => {
    await queueOffline('A');
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    server.use(
      http.post(api('/sales'), async ({ request: req }) => {
        const body = (await req.json()) as SaleRequest;
        if (body.customerName === 'A') {
          await gate;
          return HttpResponse.json({ _id: 'sale-a' }, { status: 201 });
        }
        return HttpResponse.error();
      }),
    );
    const pass = OfflineSalesQueue.processQueue();
    await OfflineSalesQueue.processQueue(); // a second pass while one runs does nothing
    await OfflineSalesQueue.submitSale(request('Late'));
    release();
    await pass;
    expect(queuedNames()).toEqual(['Late']);
  });

  it('sends nothing while nobody is signed in, and only the own sales of who is', async () => {
    await queueOffline('Mine');
    signIn({ _id: 'user-2', businessId: 'biz-1' });
    await queueOffline('Theirs');
    signOut();
    const replayed = salesService();
    await OfflineSalesQueue.processQueue();
    expect(replayed).toEqual([]);

    signIn(); // user-1 again
    await OfflineSalesQueue.processQueue();
    expect(replayed.map((s) => s.name)).toEqual(['Mine']);
    expect(queuedNames()).toEqual(['Theirs']);
  });

  // Runs before any other test starts the replay, so the retry timer is this test's fake one.
  it('sends a sale kept for a busy answer by itself while the page stays online', async () => {
    vi.useFakeTimers({ toFake: ['setInterval'] });
    try {
      salesService({ Busy: 503 });
      await OfflineSalesQueue.submitSale(request('Busy'));
      expect(queuedNames()).toEqual(['Busy']);
      const replayed = salesService();
      OfflineSalesQueue.startSalesReplay();
      await vi.advanceTimersByTimeAsync(QUEUE_RETRY_INTERVAL_MS - 1);
      expect(replayed).toEqual([]);
      await vi.advanceTimersByTimeAsync(1);
      await vi.waitFor(() => expect(queuedNames()).toEqual([]));
      expect(replayed.map((sale) => sale.name)).toEqual(['Busy']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('replays on the "online" event once started', async () => {
    await queueOffline('A');
    const replayed = salesService();
    OfflineSalesQueue.startSalesReplay();
    OfflineSalesQueue.startSalesReplay(); // twice registers once
    window.dispatchEvent(new Event('online'));
    await vi.waitFor(() => expect(queuedNames()).toEqual([]));
    expect(replayed).toHaveLength(1);
  });
});

describe('whose queued sales a session sends', () => {
  const owner = { _id: 'owner-1', name: 'Ada Owner', role: 'BUSINESS_OWNER', businessId: 'biz-1' };
  const otherCashier = { ...cashier, _id: 'user-2', name: 'Bayo Cashier' };
  const otherOwner = { _id: 'owner-9', name: 'Zara Owner', role: 'BUSINESS_OWNER', businessId: 'biz-9' };
  const theirCashier = { ...cashier, _id: 'user-9', name: 'Yemi Cashier', businessId: 'biz-9', business: undefined };

  /** Rings one sale offline in each session, and adds two entries an older version kept. */
  async function queueFromEverySession() {
    signIn(cashier);
    await queueOffline('Tolu');
    signIn(theirCashier);
    await queueOffline('Yemi');
    const older = (name: string, userId: string | null) => ({
      tempId: `PENDING-${name.length}`, payload: request(name), createdAt: '', idempotencyKey: `key-${name}`, userId,
    });
    useOfflineSalesQueue.setState((state) => ({
      pendingSales: [...state.pendingSales, older('Older of Tolu', 'user-1'), older('Older of nobody', null)],
    }));
  }

  it.each([
    ['the owner: its staff\'s stamped sale under the cashier, and the nameless one as its own', owner, [['Tolu', 'user-1'], ['Older of nobody', undefined]]],
    ['the cashier who rang: its own, the older one as it was kept', cashier, [['Tolu', 'user-1'], ['Older of Tolu', undefined]]],
    ['another cashier of the business: nothing', otherCashier, []],
    ['the owner of another business: its own business\'s, and the nameless one', otherOwner, [['Yemi', 'user-9'], ['Older of nobody', undefined]]],
  ])('%s', async (_, viewer, sent) => {
    await queueFromEverySession();
    signIn(viewer);
    const replayed = salesService();
    await OfflineSalesQueue.processQueue();
    expect(replayed.map((s) => [s.name, s.cashierId])).toEqual(sent);
    // Whatever was not sent stays; only an owner sends a sale without a maker.
    expect(queuedNames().includes('Older of nobody')).toBe(!sent.some(([name]) => name === 'Older of nobody'));
    expect(queuedNames()).toHaveLength(4 - sent.length);
  });

  it('sends a staff sale once with the key its cashier first tried, and keeps it while the service cannot take it', async () => {
    signIn(cashier);
    const first = await queueOffline('Tolu');
    signIn(owner);
    salesService({ Tolu: 503 });
    await OfflineSalesQueue.processQueue();
    expect(queuedNames()).toEqual(['Tolu']);
    const replayed = salesService();
    await OfflineSalesQueue.processQueue();
    await OfflineSalesQueue.processQueue();
    expect(replayed).toEqual([{ name: 'Tolu', key: first[0].key, cashierId: 'user-1' }]);
    expect(queuedNames()).toEqual([]);
  });

  it('lets the owner send an older sale once its own cashier\'s session has said which business it is of', async () => {
    useOfflineSalesQueue.setState({
      pendingSales: [{ tempId: 'PENDING-1', payload: request('Older'), createdAt: '', idempotencyKey: 'k', userId: 'user-1' }],
    });
    signIn(owner);
    const replayed = salesService();
    await OfflineSalesQueue.processQueue();
    expect(replayed).toEqual([]);

    signIn(cashier);
    salesService({ Older: 'offline' });
    await OfflineSalesQueue.processQueue();
    expect(useOfflineSalesQueue.getState().pendingSales[0].businessScope).toBe('business:biz-1');

    signIn(owner);
    const later = salesService();
    await OfflineSalesQueue.processQueue();
    expect(later.map((s) => [s.name, s.cashierId])).toEqual([['Older', 'user-1']]);
  });
});
