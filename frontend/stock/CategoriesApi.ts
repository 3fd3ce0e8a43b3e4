import { ApiClient } from '../core/api/ApiClient';
import { presentParams } from './apiParams';
import type { BusinessCategory, PagedList } from './StockItem';

export interface CategoryFields {
  name: string;
  description: string;
  isActive: boolean;
}

const categoryPath = (id: string) => `/categories/business/${encodeURIComponent(id)}`;

/** The business's item categories; each call resolves with the answer's body. */
export const CategoriesApi = {
  /** Without page and limit the answer is a plain list; with them a paged list, narrowed by `search` (name contains). */
  getBusinessCategories: (params: { page?: number; limit?: number; search?: string } = {}) =>
    ApiClient.get<BusinessCategory[] | PagedList<BusinessCategory>>('/categories/business', {
      params: presentParams(params),
    }).then((r) => r.data),

  createBusinessCategory: (body: CategoryFields) =>
    ApiClient.post<unknown>('/categories/business', body).then((r) => r.data),

  updateBusinessCategory: (id: string, body: CategoryFields) =>
    ApiClient.put<unknown>(categoryPath(id), body).then((r) => r.data),

  /** Items of the category become uncategorised on the service. */
  deleteBusinessCategory: (id: string) => ApiClient.delete<unknown>(categoryPath(id)).then((r) => r.data),
};
