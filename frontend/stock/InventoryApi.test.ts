import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { api, server } from '../test/server';
import { OWNER, signIn } from '../test/session';
import { failureResponse } from '../core/api/apiErrorMessage';
import { useSessionStore } from '../core/session/SessionStore';
import { BranchesApi } from '../core/branches/BranchesApi';
import { CategoriesApi } from './CategoriesApi';
import { InventoryApi } from './InventoryApi';
import { resolveBranchId } from './resolveBranchId';

/** Records every request the service sees as "METHOD path?query" with its body. */
function recordAll() {
  const seen: Array<{ line: string; body: unknown; idempotencyKey: string | null }> = [];
  server.use(
    http.all(api('/*'), async ({ request }) => {
      const url = new URL(request.url);
      const text = request.method === 'GET' || request.method === 'DELETE' ? '' : await request.text();
      seen.push({
        line: `${request.method} ${url.pathname.replace(/^.*\/api\/v1/, '')}${url.search}`,
        body: text ? JSON.parse(text) : undefined,
        idempotencyKey: request.headers.get('idempotency-key'),
      });
      return HttpResponse.json({ ok: true });
    }),
  );
  return seen;
}

describe('InventoryApi', () => {
  it('leaves unused filters out of the list query', async () => {
    signIn();
    const seen = recordAll();
    await InventoryApi.getItems({ page: 2, limit: 20, search: 'milo', category: '', branchId: undefined, barcodeStatus: 'missing', barcodeSource: 'MANUFACTURER' });
    await InventoryApi.getExpiryList({ page: 1, limit: 10, range: '', search: 'B-12' });
    await CategoriesApi.getBusinessCategories();
    await CategoriesApi.getBusinessCategories({ page: 1, limit: 50 });
    expect(seen.map((s) => s.line)).toEqual([
      'GET /inventory?page=2&limit=20&search=milo&barcodeStatus=missing&barcodeSource=MANUFACTURER',
      'GET /inventory/expiry?page=1&limit=10&search=B-12',
      'GET /categories/business',
      'GET /categories/business?page=1&limit=50',
    ]);
  });

  it('sends each write to its endpoint with its body', async () => {
    signIn();
    const seen = recordAll();
    await InventoryApi.setBarcode('i 1', { barcode: '5012345678900', barcodeSource: 'MANUFACTURER' });
    await InventoryApi.setBarcode('i1', { barcode: null, barcodeSource: null });
    await InventoryApi.generateBarcode('i1');
    await InventoryApi.adjustStockWithLog('i1', { adjustmentType: 'decrease', quantity: 3, reason: 'Theft/Loss' }, { headers: { 'Idempotency-Key': 'k-1' } });
    await InventoryApi.deleteItem('i1');
    await CategoriesApi.updateBusinessCategory('c1', { name: 'Dairy', description: '', isActive: false });
    await BranchesApi.updateBranch('b1', { branchName: 'Main' });
    expect(seen.map((s) => [s.line, s.body])).toEqual([
      ['PATCH /inventory/i%201/barcode', { barcode: '5012345678900', barcodeSource: 'MANUFACTURER' }],
      ['PATCH /inventory/i1/barcode', { barcode: null, barcodeSource: null }],
      ['POST /inventory/i1/barcode/generate', undefined],
      ['POST /inventory/i1/adjust-stock', { adjustmentType: 'decrease', quantity: 3, reason: 'Theft/Loss' }],
      ['DELETE /inventory/i1', undefined],
      ['PUT /categories/business/c1', { name: 'Dairy', description: '', isActive: false }],
      ['PATCH /branches/b1', { branchName: 'Main' }],
    ]);
    expect(seen[3].idempotencyKey).toBe('k-1');
  });

  it('looks a scanned code up as one path segment and rejects with 404 when nobody carries it', async () => {
    signIn();
    let path = '';
    server.use(
      http.get(api('/inventory/lookup/barcode/:code'), ({ request }) => {
        path = new URL(request.url).pathname;
        return HttpResponse.json({ message: 'No item carries this barcode' }, { status: 404 });
      }),
    );
    const failure = await InventoryApi.findByBarcode('AB/12 3?x', { suppressToast: true }).catch((e: unknown) => e);
    expect(path.endsWith('/inventory/lookup/barcode/AB%2F12%203%3Fx')).toBe(true);
    expect(failureResponse(failure)?.status).toBe(404);
  });

  it('reads the label sheet as bytes and asks for the copies', async () => {
    signIn();
    let query = '';
    const pdf = new TextEncoder().encode('%PDF-1.4 label');
    server.use(
      http.get(api('/inventory/:id/barcode/label.pdf'), ({ request }) => {
        query = new URL(request.url).search;
        return new HttpResponse(pdf, { headers: { 'Content-Type': 'application/pdf' } });
      }),
    );
    const bytes = await InventoryApi.getBarcodeLabelPdf('i1', 3);
    expect(query).toBe('?copies=3');
    expect(new TextDecoder().decode(bytes)).toBe('%PDF-1.4 label');
  });
});

describe('resolveBranchId', () => {
  const branchesAnswer = (body: object, status = 200) => {
    let calls = 0;
    server.use(http.get(api('/branches'), () => ((calls += 1), HttpResponse.json(body, { status }))));
    return () => calls;
  };

  it.each([
    ['the user\'s own branch', { branchId: 'b-own', business: { branches: [{ id: 'b-list' }] } }, 'b-own'],
    ['the business list\'s id', { business: { branches: [{ id: 'b-id', _id: 'b-underscore' }] } }, 'b-id'],
    ['the business list\'s _id', { business: { branches: [{ _id: 'b-underscore' }] } }, 'b-underscore'],
  ])('takes %s without asking the service', async (_name, fields, expected) => {
    signIn({ ...OWNER, ...fields });
    const calls = branchesAnswer([]);
    expect(await resolveBranchId()).toBe(expected);
    expect(calls()).toBe(0);
  });

  it.each([
    ['a data envelope, _id first', { data: [{ _id: 'svc-1', id: 'x' }, { _id: 'svc-2' }] }, 'svc-1'],
    ['a bare list with id only', [{ id: 'svc-9' }], 'svc-9'],
  ])('falls back to the service list (%s) and remembers it for the session only', async (_name, body, expected) => {
    signIn({ ...OWNER, business: { branches: [] } });
    branchesAnswer(body);
    expect(await resolveBranchId()).toBe(expected);
    expect(useSessionStore.getState().user?.branchId).toBe(expected);
  });

  it('gives null and leaves the user alone when nobody knows a branch', async () => {
    const user = signIn({ ...OWNER, business: { branches: [] } });
    branchesAnswer({ data: [] });
    expect(await resolveBranchId()).toBeNull();
    expect(useSessionStore.getState().user).toBe(user);
  });

  it('never rejects when the branch list fails', async () => {
    signIn();
    branchesAnswer({ message: 'boom' }, 500);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await resolveBranchId()).toBeNull();
    expect(warn).toHaveBeenCalledWith('Failed to resolve branchId', expect.anything());
    warn.mockRestore();
  });
});
