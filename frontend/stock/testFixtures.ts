import { http, HttpResponse } from 'msw';
import { api, server } from '../test/server';
import type { StockItem } from './StockItem';

export const BRANCHES = [
  { _id: 'b1', branchName: 'Main Branch' },
  { id: 'b2', name: 'Annex' },
];
export const CATEGORIES = [
  { _id: 'c1', name: 'Beverages' },
  { _id: 'c2', name: 'Dairy' },
];

export const MILO: StockItem = {
  _id: 'i-milo',
  name: 'Milo 500g',
  branchId: 'b1',
  category: 'c1',
  barcode: '5012345678900',
  barcodeSource: 'MANUFACTURER',
  totalQuantity: 30,
  quantityInCarton: 1,
  itemsPerCarton: 24,
  buyingPricePerCarton: 20000,
  sellingPricePerCarton: 24000,
  quantityInPiece: 6,
  buyingPricePerPiece: 850,
  sellingPricePerPiece: 1000,
};

export const PEAK: StockItem = {
  _id: 'i-peak',
  name: 'Peak Milk',
  branchId: { _id: 'b2', name: 'Annex' },
  category: { _id: 'c2', name: 'Dairy' },
  barcode: null,
  barcodeSource: null,
  totalQuantity: 12,
  quantityInPiece: 12,
  buyingPricePerPiece: 300,
  sellingPricePerPiece: 350,
};

export interface SeenRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  body: unknown;
}

/**
 * A small inventory service: lists `items` (filtered by search), answers the
 * lookups and records every request. `failWrites` makes writes fail without
 * an answer, as they do offline.
 */
export function stockService(items: StockItem[] = [MILO, PEAK]) {
  const seen: SeenRequest[] = [];
  const record = async (request: Request) => {
    const url = new URL(request.url);
    const text = ['GET', 'DELETE'].includes(request.method) ? '' : await request.clone().text();
    seen.push({
      method: request.method,
      path: url.pathname.replace(/^.*\/api\/v1/, ''),
      query: url.searchParams,
      body: text ? JSON.parse(text) : undefined,
    });
  };
  server.use(
    http.get(api('/branches'), () => HttpResponse.json({ data: BRANCHES })),
    http.get(api('/categories/business'), () => HttpResponse.json(CATEGORIES)),
    http.get(api('/inventory'), async ({ request }) => {
      await record(request);
      const url = new URL(request.url);
      const search = (url.searchParams.get('search') ?? '').toLowerCase();
      const limit = Number(url.searchParams.get('limit') ?? 20);
      const data = items.filter((i) => i.name.toLowerCase().includes(search));
      return HttpResponse.json({ data, meta: { total: data.length, page: Number(url.searchParams.get('page') ?? 1), lastPage: 1, limit } });
    }),
  );
  const listRequests = () => seen.filter((r) => r.method === 'GET' && r.path === '/inventory');
  const writes = () => seen.filter((r) => r.method !== 'GET');
  /** Answers writes to `path` (msw pattern) with `respond`, recording them. */
  const onWrite = (method: 'post' | 'patch' | 'delete', path: string, respond: () => Response) =>
    server.use(
      http[method](api(path), async ({ request }) => {
        await record(request);
        return respond();
      }),
    );
  return { seen, listRequests, writes, onWrite };
}

export const offlineAnswer = () => HttpResponse.error() as Response;
