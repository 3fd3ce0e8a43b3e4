import type { AxiosRequestConfig } from 'axios';
import { ApiClient, RAW_BODY } from '../core/api/ApiClient';
import type { BodyMeasurement, FashionItem, FashionOrder, FashionSaleRequest } from './fashionTypes';

/** Request options the offline queue passes on (its idempotency header, its quiet busy answers). */
export type WriteOptions = Pick<AxiosRequestConfig, 'headers' | 'suppressToast'>;

export interface FashionInventoryQuery {
  search?: string;
  category?: string;
  status?: 'active' | 'inactive' | '';
}

type Query = Record<string, string | number | undefined>;

export const fashionOrderStatusPath = (id: string) => `/fashion/orders/${encodeURIComponent(id)}/status`;
export const FASHION_SALES_PATH = '/fashion/sales';

/** Every call under /fashion; each resolves with the answer's body as it came. */
export const TailoringApi = {
  getInventory: (query: FashionInventoryQuery = {}) =>
    ApiClient.get<unknown>('/fashion/inventory', { params: query }).then((r) => r.data),
  createInventoryItem: (item: Partial<FashionItem>) =>
    ApiClient.post<unknown>('/fashion/inventory', item).then((r) => r.data),
  updateInventoryItem: (id: string, changes: Partial<FashionItem>) =>
    ApiClient.patch<unknown>(`/fashion/inventory/${encodeURIComponent(id)}`, changes).then((r) => r.data),
  deleteInventoryItem: (id: string) =>
    ApiClient.delete(`/fashion/inventory/${encodeURIComponent(id)}`).then(() => undefined),

  /** Pass the queue's options: a replayed sale carries the key of its first try and is booked once. */
  createSale: (request: FashionSaleRequest, options: WriteOptions = {}) =>
    ApiClient.post<unknown>(FASHION_SALES_PATH, request, options).then((r) => r.data),
  getSales: (query: Query = {}) => ApiClient.get<unknown>(FASHION_SALES_PATH, { params: query }).then((r) => r.data),

  /** The raw answer, for a row source's worker to parse: a busy workshop's board runs to thousands of orders. */
  getOrdersBody: async (query: { status: string }) =>
    (await ApiClient.get<ArrayBuffer>('/fashion/orders', { params: query, ...RAW_BODY })).data,
  createOrder: (order: Partial<FashionOrder> & { description?: string; dueDate?: string }) =>
    ApiClient.post<unknown>('/fashion/orders', order).then((r) => r.data),
  updateOrderStatus: (id: string, status: string, options: WriteOptions = {}) =>
    ApiClient.patch<unknown>(fashionOrderStatusPath(id), { status }, options).then((r) => r.data),

  getCustomers: (query: { search?: string } = {}) =>
    ApiClient.get<unknown>('/fashion/customers', { params: query }).then((r) => r.data),
  getMeasurements: (clientId: string) =>
    ApiClient.get<unknown>(`/fashion/measurements/customer/${encodeURIComponent(clientId)}`).then((r) => r.data),
  saveMeasurement: (record: { customerId: string; values: BodyMeasurement['values'] }) =>
    ApiClient.post<unknown>('/fashion/measurements', record).then((r) => r.data),

  getDesigns: (query: Query = {}) => ApiClient.get<unknown>('/fashion/designs', { params: query }).then((r) => r.data),
  getAnalytics: (query: Query = {}) => ApiClient.get<unknown>('/fashion/analytics', { params: query }).then((r) => r.data),
};
