import { ApiClient } from '../core/api/ApiClient';

export interface Supplier {
  _id: string;
  name: string;
  category?: string;
  address?: string;
  contactPerson?: string;
  phone?: string;
  email?: string;
}

/** The six texts of the add and edit form, sent as they are. */
export interface SupplierForm {
  name: string;
  category: string;
  address: string;
  contactPerson: string;
  phone: string;
  email: string;
}

export interface SupplierQuery {
  page?: number;
  limit?: number;
  search?: string;
}

const supplierPath = (id: string) => `/suppliers/${encodeURIComponent(id)}`;

/** The business's suppliers; each call resolves with the answer's body. */
export const SuppliersApi = {
  getSuppliers: (params: SupplierQuery) =>
    ApiClient.get<unknown>('/suppliers', { params: { ...params, search: params.search || undefined } }).then((r) => r.data),
  getSupplierById: (id: string) => ApiClient.get<unknown>(supplierPath(id)).then((r) => r.data),
  createSupplier: (body: SupplierForm) => ApiClient.post<unknown>('/suppliers', body).then(() => undefined),
  updateSupplier: (id: string, body: SupplierForm) => ApiClient.patch<unknown>(supplierPath(id), body).then(() => undefined),
  deleteSupplier: (id: string) => ApiClient.delete<unknown>(supplierPath(id)).then(() => undefined),
  // The same GET /debts as the finance folder's DebtsApi.getDebts: finance builds on stock
  // (branches, write options), so stock reading through it would make the two import each other.
  getPayableDebts: (params: { search: string; limit: number }) =>
    ApiClient.get<unknown>('/debts', { params: { type: 'PAYABLE', ...params } }).then((r) => r.data),
};
