// Quantities of sale move in quarters of a unit; these rules keep every
// way of changing one (buttons, typing) on that grid and never below a quarter.

export const QUANTITY_STEP = 0.25;

/** Nearest quarter, halves up. */
export function roundToQuarter(value: number): number {
  return Math.floor(value * 4 + 0.5) / 4;
}

/** "−" and "+": one quarter down or up, never below a quarter. */
export function stepQuantity(quantity: number, direction: 1 | -1): number {
  return Math.max(QUANTITY_STEP, roundToQuarter(quantity + direction * QUANTITY_STEP));
}

/** What survives of a keystroke: digits and at most one dot (the last extra dot goes). */
export function sanitizeQuantityText(text: string): string {
  let cleaned = text.replace(/[^0-9.]/g, '');
  while ((cleaned.match(/\./g) ?? []).length >= 2) {
    const last = cleaned.lastIndexOf('.');
    cleaned = cleaned.slice(0, last) + cleaned.slice(last + 1);
  }
  return cleaned;
}

/** The quantity a typed text stands for once the field is left. */
export function commitQuantityText(text: string): number {
  const value = parseFloat(text);
  const usable = Number.isFinite(value) && value > 0 ? value : QUANTITY_STEP;
  return Math.max(QUANTITY_STEP, roundToQuarter(usable));
}

/** Whole numbers as they are, anything else with two decimals (1.25, 0.50). */
export function formatQuantity(quantity: number): string {
  return Number.isInteger(quantity) ? String(quantity) : quantity.toFixed(2);
}
