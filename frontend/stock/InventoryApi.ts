import type { AxiosRequestConfig } from 'axios';
import { ApiClient, RAW_BODY } from '../core/api/ApiClient';
import { presentParams } from './apiParams';
import type {
  AdjustmentRequest,
  BarcodeSource,
  ExpirySummary,
  ItemPayload,
  PagedList,
  StockAdjustment,
  StockItem,
} from './StockItem';

export interface InventoryListParams {
  page?: number;
  limit?: number;
  search?: string;
  /** Category id. */
  category?: string;
  branchId?: string;
  barcodeStatus?: 'added' | 'missing' | '';
  barcodeSource?: BarcodeSource | '';
}

export type ExpiryRange = 'expired' | '1w' | '2w' | '1m' | '2m' | '3m';

export interface ExpiryListParams {
  page?: number;
  limit?: number;
  search?: string;
  branchId?: string;
  category?: string;
  range?: ExpiryRange | '';
}

/** Request options the offline queue passes on (its idempotency header, its quiet busy answers). */
export type WriteOptions = Pick<AxiosRequestConfig, 'headers' | 'suppressToast'>;

/** The path of one item, as both the online call and its queued replay use it. */
export const inventoryItemPath = (id: string) => `/inventory/${encodeURIComponent(id)}`;
const itemPath = inventoryItemPath;

/** Every call under /inventory; each resolves with the answer's body as it came. */
export const InventoryApi = {
  getItems: (params: InventoryListParams = {}) =>
    ApiClient.get<PagedList<StockItem>>('/inventory', { params: presentParams(params) }).then((r) => r.data),

  /** Rejects with status 404 when no item of the business carries the code. */
  findByBarcode: (code: string, options: Pick<AxiosRequestConfig, 'suppressToast'> = {}) =>
    ApiClient.get<StockItem>(`/inventory/lookup/barcode/${encodeURIComponent(code)}`, options).then((r) => r.data),

  setBarcode: (id: string, body: { barcode: string; barcodeSource: 'MANUFACTURER' } | { barcode: null; barcodeSource: null }) =>
    ApiClient.patch<unknown>(`${itemPath(id)}/barcode`, body).then((r) => r.data),

  generateBarcode: (id: string) => ApiClient.post<unknown>(`${itemPath(id)}/barcode/generate`).then((r) => r.data),

  getBarcodeLabelPdf: (id: string, copies = 1) =>
    ApiClient.get<ArrayBuffer>(`${itemPath(id)}/barcode/label.pdf`, {
      params: { copies },
      responseType: 'arraybuffer',
    }).then((r) => r.data),

  getItemById: (id: string) => ApiClient.get<StockItem | { data: StockItem }>(itemPath(id)).then((r) => r.data),

  getItemDetails: (id: string) =>
    ApiClient.get<StockItem | { data: StockItem }>(`${itemPath(id)}/details`).then((r) => r.data),

  getItemHistory: (id: string) =>
    ApiClient.get<StockAdjustment[] | { data: StockAdjustment[] }>(`${itemPath(id)}/history`).then((r) => r.data),

  /** The raw answer (a `StockAnalytics` of StockItem.ts), for a row source to parse off the main thread: it lists every item in stock. */
  getStockAnalyticsBody: (params: { branchId?: string } = {}) =>
    ApiClient.get<ArrayBuffer>('/inventory/analytics/stock', { params: presentParams(params), ...RAW_BODY }).then(
      (r) => r.data,
    ),

  getExpiryList: (params: ExpiryListParams = {}) =>
    ApiClient.get<PagedList<StockItem>>('/inventory/expiry', { params: presentParams(params) }).then((r) => r.data),

  getExpirySummary: (params: { branchId?: string } = {}) =>
    ApiClient.get<ExpirySummary>('/inventory/expiry/summary', { params: presentParams(params) }).then((r) => r.data),

  createItem: (body: ItemPayload, options: WriteOptions = {}) =>
    ApiClient.post<StockItem | { data: StockItem }>('/inventory', body, options).then((r) => r.data),

  updateItem: (id: string, body: Partial<ItemPayload>, options: WriteOptions = {}) =>
    ApiClient.patch<StockItem | { data: StockItem }>(itemPath(id), body, options).then((r) => r.data),

  adjustStockWithLog: (id: string, body: AdjustmentRequest, options: WriteOptions = {}) =>
    ApiClient.post<unknown>(`${itemPath(id)}/adjust-stock`, body, options).then((r) => r.data),

  deleteItem: (id: string, options: WriteOptions = {}) =>
    ApiClient.delete<unknown>(itemPath(id), options).then((r) => r.data),
};
