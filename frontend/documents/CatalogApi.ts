import { ApiClient } from '../core/api/ApiClient';
import { listOf } from '../core/api/envelope';
import type { CatalogItem, CatalogItemBody } from './catalogItems';

const path = (id: string) => `/catalog/${encodeURIComponent(id)}`;

/** The catalog endpoints; the list is the answer's `data`, or the answer itself when it is a list. */
export const CatalogApi = {
  getCatalogItems: async (): Promise<CatalogItem[]> => listOf<CatalogItem>((await ApiClient.get('/catalog')).data),
  createCatalogItem: async (item: CatalogItemBody) => (await ApiClient.post('/catalog', item)).data,
  updateCatalogItem: async (id: string, item: CatalogItemBody) => (await ApiClient.patch(path(id), item)).data,
  deleteCatalogItem: async (id: string) => {
    await ApiClient.delete(path(id));
  },
};
