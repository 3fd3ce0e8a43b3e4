import { ApiClient, RAW_BODY } from '../core/api/ApiClient';
import { isBusyAnswer } from '../core/api/apiErrorMessage';
import type { SendOptions } from '../core/offline/MutationQueue';
import type { SalesQuery } from './salesQuery';
import type { SaleRequest } from './saleTypes';

const salePath = (id: string) => `/sales/${encodeURIComponent(id)}`;

/** Every sales endpoint; each returns the response body as it came. */
export const SalesApi = {
  /**
   * The key makes a repeated POST (a replay after a lost answer) book the sale only once. A busy
   * answer shows no error toast: the offline queue keeps the sale and says so itself, and a
   * cashier told "try again" would ring the sale a second time.
   */
  createSale: async (request: SaleRequest, idempotencyKey?: string) =>
    (await ApiClient.post('/sales', request, { headers: idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : {}, suppressToast: isBusyAnswer })).data,
  getSales: async (query: SalesQuery) => (await ApiClient.get('/sales', { params: query })).data,
  getSaleById: async (id: string) => (await ApiClient.get(salePath(id))).data,
  updateSale: async (id: string, changes: Record<string, unknown>) => (await ApiClient.patch(salePath(id), changes)).data,
  deleteSale: async (id: string, options?: SendOptions) => {
    await ApiClient.delete(salePath(id), options);
  },
  /** The raw answer, for a row source to parse off the main thread: it lists every item sold in the period. */
  getAvailableItemsSalesAnalyticsBody: async (query: { branchId?: string; startDate?: string; endDate?: string }) =>
    (await ApiClient.get<ArrayBuffer>('/sales/analytics/available-items', { params: query, ...RAW_BODY })).data,
};
