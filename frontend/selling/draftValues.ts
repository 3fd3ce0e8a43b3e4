import { subtotalOf } from './cartTotals';
import type { SaleState } from './saleTypes';

/** "{who} — {n} item(s)": the picked customer, else the typed name, else Walk-in. */
export function draftLabel(state: Pick<SaleState, 'cart' | 'selectedCustomer' | 'customerName'>): string {
  const who = state.selectedCustomer?.name || state.customerName || 'Walk-in';
  const n = state.cart.length;
  return `${who} — ${n} item${n === 1 ? '' : 's'}`;
}

/** The lines' worth; the global discount is deliberately not subtracted. */
export function draftTotal(draft: Pick<SaleState, 'cart'>): number {
  return subtotalOf(draft.cart ?? []);
}
