import { http, HttpResponse } from 'msw';
import { api, server } from '../test/server';
import type { Debt } from './Debt';
import type { Expense } from './Expense';

export interface SeenRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  body: unknown;
  key: string | null;
}

export const DANGOTE: Debt = { _id: 'debt-1', type: 'PAYABLE', partyName: 'Dangote Flour', amount: 10000, paidAmount: 0, remainingAmount: 10000, status: 'UNPAID', dateIncurred: '2026-03-01', dueDate: '2099-12-31' };
export const MUSA: Debt = { _id: 'debt-2', type: 'RECEIVABLE', partyName: 'Musa Bello', amount: 6000, paidAmount: 2500, remainingAmount: 3500, status: 'PARTIALLY_PAID', dateIncurred: '2026-03-01', dueDate: '2026-03-02' };

export const BRANCHES = [
  { _id: 'b1', branchName: 'Main Branch' },
  { _id: 'b2', branchName: 'Lekki Branch' },
];

export const DIESEL: Expense = { _id: 'exp-1', title: 'Generator diesel', amount: 12500, category: 'utility', description: 'For the week', date: '2026-03-01', branchId: { _id: 'b1', branchName: 'Main Branch' }, createdBy: { _id: 'u1', name: 'Ada Okafor' } };
export const RENT: Expense = { _id: 'exp-2', title: 'Shop rent', amount: 150000, category: 'operations', description: '', date: '2026-03-02', branchId: 'gone-branch' };

/**
 * A finance service in memory: lists of debts (by type) and expenses, every
 * request seen, and a switch that makes it unreachable.
 */
export function financeService(options: { debts?: Debt[]; expenses?: Expense[] } = {}) {
  const seen: SeenRequest[] = [];
  const state = { online: true, debts: [...(options.debts ?? [])], expenses: [...(options.expenses ?? [])], next: 1 };
  const record = async (request: Request) => {
    const url = new URL(request.url);
    const text = ['GET', 'DELETE'].includes(request.method) ? '' : await request.clone().text();
    seen.push({
      method: request.method,
      path: url.pathname.replace(/^.*\/api\/v1/, ''),
      query: url.searchParams,
      body: text ? JSON.parse(text) : undefined,
      key: request.headers.get('Idempotency-Key'),
    });
  };
  const page = <T,>(rows: T[]) => HttpResponse.json({ data: rows, meta: { total: rows.length, page: 1, lastPage: 1, limit: 20 } });
  server.use(
    http.all(api('/*'), async ({ request }) => {
      if (!request.url.includes('/branches')) await record(request);
      if (!state.online) return HttpResponse.error();
      return undefined;
    }),
    http.get(api('/branches'), () => HttpResponse.json({ data: BRANCHES })),
    http.get(api('/debts'), ({ request }) => {
      const type = new URL(request.url).searchParams.get('type');
      return page(state.debts.filter((d) => !type || d.type === type));
    }),
    http.post(api('/debts'), async ({ request }) => {
      const body = (await request.json()) as Debt;
      const made = { ...body, _id: `srv-debt-${state.next++}`, paidAmount: 0, remainingAmount: body.amount, status: 'UNPAID' };
      state.debts.unshift(made);
      return HttpResponse.json({ data: made }, { status: 201 });
    }),
    http.patch(api('/debts/:id/repay'), ({ params }) => HttpResponse.json({ data: { _id: params.id } })),
    http.patch(api('/debts/:id/add-debt'), ({ params }) => HttpResponse.json({ data: { _id: params.id } })),
    http.delete(api('/debts/:id'), ({ params }) => HttpResponse.json({ data: { _id: params.id } })),
    http.get(api('/expenses'), () => page(state.expenses)),
    http.post(api('/expenses'), async ({ request }) => {
      const made = { ...((await request.json()) as Expense), _id: `srv-exp-${state.next++}` };
      state.expenses.unshift(made);
      return HttpResponse.json({ data: made }, { status: 201 });
    }),
    http.patch(api('/expenses/:id'), async ({ params }) => HttpResponse.json({ data: { _id: params.id } })),
    http.delete(api('/expenses/:id'), ({ params }) => HttpResponse.json({ data: { _id: params.id } })),
  );
  return {
    seen,
    writes: () => seen.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.path}`),
    setOnline(online: boolean) {
      state.online = online;
    },
  };
}
