import { ApiClient } from '../core/api/ApiClient';
import type { SalesQuery } from './salesQuery';
import type { SaleRequest } from './saleTypes';

const salePath = (id: string) => `/sales/${encodeURIComponent(id)}`;

/** Every sales endpoint; each returns the response body as it came. */
export const SalesApi = {
  /** The key makes a repeated POST (a replay after a lost answer) book the sale only once. */
  createSale: async (request: SaleRequest, idempotencyKey?: string) =>
    (await ApiClient.post('/sales', request, idempotencyKey ? { headers: { 'Idempotency-Key': idempotencyKey } } : undefined)).data,
  getSales: async (query: SalesQuery) => (await ApiClient.get('/sales', { params: query })).data,
  getSaleById: async (id: string) => (await ApiClient.get(salePath(id))).data,
  updateSale: async (id: string, changes: Record<string, unknown>) => (await ApiClient.patch(salePath(id), changes)).data,
  deleteSale: async (id: string) => {
    await ApiClient.delete(salePath(id));
  },
  getAvailableItemsSalesAnalytics: async (query: { branchId?: string; startDate?: string; endDate?: string }) =>
    (await ApiClient.get('/sales/analytics/available-items', { params: query })).data,
};
