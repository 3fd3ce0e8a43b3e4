import { formatNaira } from '../core/widgets/formatNaira';
import { amountOrNaN, roundNaira } from './money';
import type { SaleState } from './saleTypes';

export const CHECKOUT_MESSAGES = {
  noBranch: 'No branch resolved for this sale — cannot check out.',
  customerRequired:
    'A customer (name + phone, or an existing customer) is required for partial payments and debt sales.',
  partialBounds: 'Amount received must be greater than 0 and less than the total.',
} as const;

/** A sale has a customer when one is picked, or a name and a phone are typed (in either mode). */
export function hasCustomer(state: Pick<SaleState, 'selectedCustomer' | 'customerName' | 'customerPhone'>): boolean {
  if (state.selectedCustomer) return true;
  return state.customerName.trim() !== '' && state.customerPhone.trim() !== '';
}

/**
 * The first rule the cart breaks, as the message the cashier sees; null when
 * the sale may go. An empty cart is not a rule: the caller stops silently.
 */
export function checkoutProblem(state: SaleState, branchId: string | null | undefined, total: number): string | null {
  if (!branchId) return CHECKOUT_MESSAGES.noBranch;
  const mode = state.paymentMethod;
  if ((mode === 'PARTIAL' || mode === 'DEBT') && !hasCustomer(state)) return CHECKOUT_MESSAGES.customerRequired;
  if (mode === 'PARTIAL') {
    const received = amountOrNaN(state.amountReceived);
    if (!(Number.isFinite(received) && received > 0 && received < total)) return CHECKOUT_MESSAGES.partialBounds;
  }
  if (mode === 'SPLIT') {
    const split = amountOrNaN(state.splitCash) + amountOrNaN(state.splitBank);
    if (!Number.isFinite(split) || roundNaira(split) !== roundNaira(total)) {
      const shown = Number.isFinite(split) ? formatNaira(split) : '₦NaN';
      return `Split amounts (${shown}) must add up to the total (${formatNaira(total)}).`;
    }
  }
  return null;
}
