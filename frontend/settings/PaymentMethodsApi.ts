import { ApiClient } from '../core/api/ApiClient';
import type { PaymentMethodType } from './paymentMethodTypes';

export interface PaymentMethod {
  _id: string;
  type: PaymentMethodType | string;
  currency?: string;
  isDefault?: boolean;
  fields?: Record<string, string | undefined>;
  label?: string;
}

export interface NewPaymentMethod {
  type: PaymentMethodType;
  currency: string;
  isDefault: boolean;
  fields: Record<string, string>;
}

const path = (id: string) => `/business-payment-methods/${encodeURIComponent(id)}`;

/** The business's payment methods; each returns the response body as it came. */
export const PaymentMethodsApi = {
  getAll: async (options: { suppressToast?: boolean } = {}) => (await ApiClient.get('/business-payment-methods', options)).data,
  create: async (method: NewPaymentMethod) => (await ApiClient.post('/business-payment-methods', method)).data,
  update: async (id: string, changes: { isDefault: true }) => (await ApiClient.patch(path(id), changes)).data,
  remove: async (id: string) => (await ApiClient.delete(path(id))).data,
};
