import { ApiClient } from '../core/api/ApiClient';
import { presentParams } from '../stock/apiParams';
import type { WriteOptions } from '../stock/InventoryApi';
import type { DebtEntryBody, DebtType, NewDebtBody } from './Debt';

export interface DebtListParams {
  type?: DebtType;
  page?: number;
  limit?: number;
  search?: string;
  status?: string;
}

/** The path of one debt (and of its repay and add-debt), as the online call and its queued replay use it. */
export const debtPath = (id: string, rest = '') => `/debts/${encodeURIComponent(id)}${rest}`;

/** Every call under /debts; each resolves with the answer's body as it came. */
export const DebtsApi = {
  getDebts: (params: DebtListParams = {}) => ApiClient.get<unknown>('/debts', { params: presentParams(params) }).then((r) => r.data),
  createDebt: (body: NewDebtBody, options: WriteOptions = {}) => ApiClient.post<unknown>('/debts', body, options).then((r) => r.data),
  repayDebt: (id: string, body: DebtEntryBody, options: WriteOptions = {}) =>
    ApiClient.patch<unknown>(debtPath(id, '/repay'), body, options).then((r) => r.data),
  addDebtEntry: (id: string, body: DebtEntryBody, options: WriteOptions = {}) =>
    ApiClient.patch<unknown>(debtPath(id, '/add-debt'), body, options).then((r) => r.data),
  deleteDebt: (id: string, options: WriteOptions = {}) => ApiClient.delete<unknown>(debtPath(id), options).then((r) => r.data),
};
