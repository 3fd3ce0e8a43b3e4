import { ApiClient } from '../core/api/ApiClient';
import { presentParams } from '../stock/apiParams';
import type { WriteOptions } from '../stock/InventoryApi';
import type { ExpenseBody } from './Expense';

export interface ExpenseListParams {
  page?: number;
  limit?: number;
  search?: string;
  category?: string;
}

/** The path of one expense, as both the online call and its queued replay use it. */
export const expensePath = (id: string) => `/expenses/${encodeURIComponent(id)}`;

/** Every call under /expenses; each resolves with the answer's body as it came. */
export const ExpensesApi = {
  getExpenses: (params: ExpenseListParams = {}) =>
    ApiClient.get<unknown>('/expenses', { params: presentParams(params) }).then((r) => r.data),
  createExpense: (body: ExpenseBody, options: WriteOptions = {}) =>
    ApiClient.post<unknown>('/expenses', body, options).then((r) => r.data),
  updateExpense: (id: string, body: ExpenseBody, options: WriteOptions = {}) =>
    ApiClient.patch<unknown>(expensePath(id), body, options).then((r) => r.data),
  deleteExpense: (id: string, options: WriteOptions = {}) =>
    ApiClient.delete<unknown>(expensePath(id), options).then((r) => r.data),
};
