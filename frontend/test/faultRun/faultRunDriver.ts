// An entry built beside the app only for the fault-injection run (vite.config.ts adds it
// when KUDIRO_FAULT_DRIVER is set). It shares the app's chunks, so the till's rules, the
// sales queue, the mutation queue, the session and the API client it drives are the very
// modules the page's screens use; the run only says what to ring and what to change.

import { ApiClient } from '../../core/api/ApiClient';
import { MutationQueue, useMutationQueue } from '../../core/offline/MutationQueue';
import { createDebt, repayDebt } from '../../finance/debtWrites';
import type { Debt } from '../../finance/Debt';
import { createExpense } from '../../finance/expenseWrites';
import { addUnit, setLineQuantity } from '../../selling/cart';
import { subtotalOf, totalToPay } from '../../selling/cartTotals';
import { checkoutProblem } from '../../selling/checkoutRules';
import { buildSaleRequest } from '../../selling/buildSaleRequest';
import { OfflineSalesQueue, useOfflineSalesQueue } from '../../selling/OfflineSalesQueue';
import { emptySaleState, type PaymentMode } from '../../selling/saleTypes';
import { adjustStock, updateItem } from '../../stock/stockWrites';
import type { AdjustmentRequest, ItemPayload, StockItem } from '../../stock/StockItem';

export interface RunSaleLine {
  item: { _id: string; name: string };
  packageType: 'carton' | 'piece';
  price: number;
  quantity: number;
}

export interface RunSale {
  lines: RunSaleLine[];
  mode: PaymentMode;
  branchId: string;
  customerName: string;
  customerPhone: string;
  /** PARTIAL: what the customer hands over now. */
  amountReceived?: number;
  /** SPLIT: the cash part; the rest goes by bank. */
  splitCash?: number;
}

export interface RungSale {
  pending: boolean;
  invoiceNo: string;
  total: number;
}

/** One sale through the till's own steps: cart, checkout rules, request, the sales queue. */
async function ringSale(spec: RunSale): Promise<RungSale> {
  let cart = emptySaleState().cart;
  for (const line of spec.lines) {
    cart = addUnit(cart, line.item, { packageType: line.packageType, price: line.price, availableQty: 0 });
    const key = cart[cart.length - 1].key;
    cart = setLineQuantity(cart, key, line.quantity);
  }
  const total = totalToPay(subtotalOf(cart), 0);
  const state = {
    ...emptySaleState(),
    cart,
    customerName: spec.customerName,
    customerPhone: spec.customerPhone,
    paymentMethod: spec.mode,
    amountReceived: spec.amountReceived ?? 0,
    splitCash: spec.splitCash ?? 0,
    splitBank: spec.splitCash === undefined ? 0 : total - spec.splitCash,
  };
  const problem = checkoutProblem(state, spec.branchId, total);
  if (problem) throw new Error(problem);
  const request = buildSaleRequest(state, spec.branchId);
  const displayLines = cart.map((line, i) => ({ ...request.items[i], name: line.name }));
  const result = await OfflineSalesQueue.submitSale(request, displayLines);
  return { pending: result.pending, invoiceNo: String(result.sale.invoiceNo ?? ''), total };
}

/** Waits for both queues' current passes, then starts one more of each. */
async function replayQueues(): Promise<void> {
  await Promise.all([OfflineSalesQueue.processQueue(), MutationQueue.processQueue()]);
}

function pending(): { sales: number; changes: number } {
  return {
    sales: useOfflineSalesQueue.getState().pendingSales.length,
    changes: useMutationQueue.getState().mutations.length,
  };
}

const driver = {
  ringSale,
  adjustStock: (item: StockItem, body: AdjustmentRequest) =>
    adjustStock(item, body, (item.totalQuantity ?? 0) + body.quantity).then((result) => result.pending),
  updateItem: (item: StockItem, payload: ItemPayload) => updateItem(item, payload).then((result) => result.pending),
  createExpense: (body: Parameters<typeof createExpense>[0]) => createExpense(body).then((result) => result.pending),
  createDebt: (body: Parameters<typeof createDebt>[0]) => createDebt(body).then((result) => result.pending),
  repayDebt: (debt: Debt, body: Parameters<typeof repayDebt>[2]) =>
    repayDebt(debt, debt.type ?? 'RECEIVABLE', body).then((result) => result.pending),
  replayQueues,
  pending,
  /** A held answer then costs the run this long, not the client's usual 20 s. */
  setRequestTimeout(ms: number) {
    ApiClient.defaults.timeout = ms;
  },
};

export type FaultRunDriver = typeof driver;

declare global {
  interface Window {
    __kudiroFaultRun?: FaultRunDriver;
  }
}

window.__kudiroFaultRun = driver;
