import { ApiClient } from '../core/api/ApiClient';

/** One entry of the scheme's public terms. */
export interface CommissionConfig {
  referralType?: string;
  isActive?: boolean;
  percentage?: number;
  fixedAmount?: number;
}

/** A commission earned for a referred business (an earning log entry of the wallet). */
export interface Commission {
  _id: string;
  businessId?: { businessName?: string } | null;
  referredUserId?: { name?: string } | null;
  planType?: string;
  iteration?: number | null;
  amount?: number;
  status?: string;
  createdAt?: string;
}

/** The commission endpoints; each returns the response body as it came. */
export const CommissionsApi = {
  getPublicConfigs: async () => (await ApiClient.get('/commissions/public/configs')).data,
  getSummary: async () => (await ApiClient.get('/commissions/summary')).data,
  getHistory: async (params: Record<string, string | number> = {}) =>
    (await ApiClient.get('/commissions/history', { params })).data,
};
