import { ApiClient } from '../core/api/ApiClient';
import type { CustomerFormData, CustomerStatus } from './Customer';

export interface CustomerListParams {
  page?: number;
  limit?: number;
  search?: string;
  status?: CustomerStatus | '';
}

export interface PeriodParams {
  startDate?: string;
  endDate?: string;
}

/** Unset and empty filters are left out of the query. */
function query<T extends object>(params: T): Partial<T> {
  return Object.fromEntries(Object.entries(params).filter(([, v]) => v !== undefined && v !== null && v !== '')) as Partial<T>;
}

const path = (id: string, rest = '') => `/customers/${encodeURIComponent(id)}${rest}`;

/** Every customer endpoint; each returns the response body as it came. */
export const CustomersApi = {
  getCustomers: async (params: CustomerListParams = {}) => (await ApiClient.get('/customers', { params: query(params) })).data,
  getCustomer: async (id: string) => (await ApiClient.get(path(id))).data,
  checkDuplicate: async (params: Record<string, string>) =>
    (await ApiClient.get('/customers/check-duplicate', { params: query(params) })).data,
  createCustomer: async (body: CustomerFormData) => (await ApiClient.post('/customers', body)).data,
  updateCustomer: async (id: string, body: CustomerFormData) => {
    await ApiClient.patch(path(id), body);
  },
  archiveCustomer: async (id: string) => {
    await ApiClient.patch(path(id, '/archive'));
  },
  deleteCustomer: async (id: string) => {
    await ApiClient.delete(path(id));
  },
  getCustomerSales: async (id: string, params: PeriodParams & { page?: number; limit?: number } = {}) =>
    (await ApiClient.get(path(id, '/sales'), { params: query(params) })).data,
  getCustomerSummary: async (id: string, params: PeriodParams = {}) =>
    (await ApiClient.get(path(id, '/summary'), { params: query(params) })).data,
  getCustomerTopProducts: async (id: string, params: PeriodParams & { limit?: number } = {}) =>
    (await ApiClient.get(path(id, '/top-products'), { params: query(params) })).data,
};
