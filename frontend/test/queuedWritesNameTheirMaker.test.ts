import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { MutationQueue, useMutationQueue } from '../core/offline/MutationQueue';
import { useToastStore } from '../core/toast/ToastCenter';
import type { Debt } from '../finance/Debt';
import { addToDebt, createDebt, repayDebt } from '../finance/debtWrites';
import { createExpense } from '../finance/expenseWrites';
import { OfflineSalesQueue, useOfflineSalesQueue } from '../selling/OfflineSalesQueue';
import type { StockItem } from '../stock/StockItem';
import { adjustStock } from '../stock/stockWrites';
import { createFashionSale } from '../tailoring/fashionSaleWrites';
import { api, server } from './server';
import { CASHIER, OWNER, signIn } from './session';

// Every write that records who made it names its maker in every try, so the owner's session can
// send a staff member's queued write later as the very same request under its key.

const debt: Debt = { _id: 'debt-1', type: 'RECEIVABLE', partyName: 'Musa', amount: 1000, paidAmount: 0, remainingAmount: 1000, status: 'UNPAID' };
const rice = { _id: 'item-1', name: 'Rice', totalQuantity: 10 } as StockItem;

const writes = [
  {
    what: 'sale',
    method: 'POST',
    path: '/sales',
    field: 'cashierId',
    make: () =>
      OfflineSalesQueue.submitSale({
        items: [{ itemId: 'item-1', quantity: 1, packageType: 'piece', sellingPrice: 500, discount: 0 }],
        paymentMethod: 'cash',
        isSplitPayment: false,
        branchId: 'branch-1',
        customerName: 'Walk-in Customer',
        customerPhone: '',
        customerEmail: '',
        globalDiscount: 0,
        customerType: 'NORMAL',
        saveAsCustomer: false,
      }),
    replay: () => OfflineSalesQueue.processQueue(),
  },
  {
    what: 'tailoring sale',
    method: 'POST',
    path: '/fashion/sales',
    field: 'cashierId',
    make: () =>
      createFashionSale({
        items: [{ inventoryId: 'lace-1', name: 'Lace', category: 'fabric', quantity: 2, unit: 'yard', buyingPrice: 3000, sellingPrice: 5000, discount: 0 }],
        totalAmount: 10000,
        totalProfit: 4000,
        totalDiscount: 0,
        paymentMethod: 'cash',
      } as Parameters<typeof createFashionSale>[0]),
    replay: () => MutationQueue.processQueue(),
  },
  {
    what: 'expense',
    method: 'POST',
    path: '/expenses',
    field: 'recordedBy',
    make: () => createExpense({ title: 'Diesel', amount: 12500, category: 'utility', description: '', date: '2026-03-01', branchId: 'branch-1' }),
    replay: () => MutationQueue.processQueue(),
  },
  {
    what: 'debt',
    method: 'POST',
    path: '/debts',
    field: 'recordedBy',
    make: () => createDebt({ type: 'RECEIVABLE', partyName: 'Musa', amount: 1000, dateIncurred: '2026-03-01', dueDate: '2026-03-31' }),
    replay: () => MutationQueue.processQueue(),
  },
  {
    what: 'repayment',
    method: 'PATCH',
    path: '/debts/debt-1/repay',
    field: 'recordedBy',
    make: () => repayDebt(debt, 'RECEIVABLE', { amount: 300, date: '2026-03-05' }),
    replay: () => MutationQueue.processQueue(),
  },
  {
    what: 'addition to a debt',
    method: 'PATCH',
    path: '/debts/debt-1/add-debt',
    field: 'recordedBy',
    make: () => addToDebt(debt, 'RECEIVABLE', { amount: 200, date: '2026-03-05', note: 'two more bags' }),
    replay: () => MutationQueue.processQueue(),
  },
  {
    what: 'stock adjustment',
    method: 'POST',
    path: '/inventory/item-1/adjust-stock',
    field: 'recordedBy',
    make: () => adjustStock(rice, { adjustmentType: 'decrease', quantity: 2, reason: 'Damaged' }, 8),
    replay: () => MutationQueue.processQueue(),
  },
] as const;

interface Try {
  body: string;
  key: string | null;
}

/** The service: the first try of the write is taken but its answer is lost; later tries are answered. */
function serviceLosingTheFirstAnswer(method: string, path: string): Try[] {
  const tries: Try[] = [];
  const handler = method === 'POST' ? http.post : http.patch;
  server.use(
    handler(api(path), async ({ request }) => {
      tries.push({ body: await request.text(), key: request.headers.get('Idempotency-Key') });
      if (tries.length === 1) return HttpResponse.error();
      return HttpResponse.json({ data: { _id: 'booked-1' } }, { status: method === 'POST' ? 201 : 200 });
    }),
  );
  return tries;
}

const queuedCount = () => useMutationQueue.getState().mutations.length + useOfflineSalesQueue.getState().pendingSales.length;
const errorToasts = () => useToastStore.getState().toasts.filter((toast) => toast.type === 'error').map((toast) => toast.message);

describe('queued writes name their maker', () => {
  it.each(writes)("a cashier's $what names the cashier from the first try, and the owner resends that very request", async (write) => {
    signIn(CASHIER);
    const tries = serviceLosingTheFirstAnswer(write.method, write.path);
    await expect(write.make()).resolves.toMatchObject({ pending: true });
    expect(tries).toHaveLength(1);
    expect(JSON.parse(tries[0].body)[write.field]).toBe(CASHIER._id);
    expect(queuedCount()).toBe(1);

    // The cashier cannot sign in any more; the owner's session sends what the cashier left.
    useToastStore.setState({ toasts: [] });
    signIn(OWNER);
    await write.replay();
    expect(tries).toHaveLength(2);
    expect(tries[1]).toEqual(tries[0]);
    expect(queuedCount()).toBe(0);
    expect(errorToasts()).toEqual([]);
  });

  it.each(writes)("the owner's own $what names the owner", async (write) => {
    signIn(OWNER);
    const tries = serviceLosingTheFirstAnswer(write.method, write.path);
    await write.make();
    expect(JSON.parse(tries[0].body)[write.field]).toBe(OWNER._id);
  });
});
