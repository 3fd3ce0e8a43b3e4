import { ApiClient } from '../core/api/ApiClient';

/** The service's PDF of one invoice or estimate. */
export const DocumentsApi = {
  getDocumentPdf: async (collection: 'invoices' | 'estimates', id: string): Promise<ArrayBuffer> =>
    (await ApiClient.get(`/${collection}/${encodeURIComponent(id)}/pdf`, { responseType: 'arraybuffer' })).data as ArrayBuffer,
};
