import { amountOrZero } from './money';

export interface PricedLine {
  sellingPrice?: number;
  quantity?: number;
  discount?: number | string;
}

/** Price × quantity less the line's discount (a discount that is not a number counts as 0). */
export function lineAmount(line: PricedLine): number {
  return amountOrZero(line.sellingPrice) * amountOrZero(line.quantity) - amountOrZero(line.discount);
}

export function subtotalOf(lines: readonly PricedLine[]): number {
  return lines.reduce((sum, line) => sum + lineAmount(line), 0);
}

/** What the customer pays: the subtotal less the global discount, never below 0. */
export function totalToPay(subtotal: number, globalDiscount: unknown): number {
  return Math.max(0, subtotal - amountOrZero(globalDiscount));
}
