import { amountOrNaN, amountOrZero } from './money';
import type { SaleRequest, SaleState } from './saleTypes';

const METHOD_BY_MODE = {
  CASH: 'cash',
  BANK: 'bank',
  SPLIT: 'bank', // a split reaches the service as a bank sale marked isSplitPayment
  PARTIAL: 'partial',
  DEBT: 'debt',
} as const;

/**
 * The body of POST /sales for the till's current sale (the checkout rules have
 * already passed). Fields are written in the order the service documents them.
 */
export function buildSaleRequest(state: SaleState, branchId: string): SaleRequest {
  const picked = state.selectedCustomer;
  const mode = state.paymentMethod;
  return {
    items: state.cart.map((line) => ({
      itemId: line.itemId,
      quantity: line.quantity,
      packageType: line.packageType,
      sellingPrice: line.sellingPrice,
      discount: amountOrZero(line.discount),
    })),
    paymentMethod: METHOD_BY_MODE[mode],
    isSplitPayment: mode === 'SPLIT',
    ...(mode === 'SPLIT'
      ? { splitPayment: { cash: amountOrNaN(state.splitCash), bank: amountOrNaN(state.splitBank) } }
      : {}),
    ...(mode === 'PARTIAL' ? { amountPaid: amountOrNaN(state.amountReceived) } : {}),
    branchId,
    ...(picked ? { customerId: picked._id } : {}),
    customerName: picked?.name || state.customerName || 'Walk-in Customer',
    customerPhone: picked?.phone || state.customerPhone || '',
    customerEmail: picked?.email || state.customerEmail || '',
    globalDiscount: amountOrZero(state.globalDiscount),
    customerType: 'NORMAL',
    saveAsCustomer: picked ? false : state.saveAsCustomer,
  };
}
