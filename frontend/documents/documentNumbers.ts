/** The numbers a register has used under its prefix ("INV-42" → 42). */
export function usedNumbers(ids: Iterable<string>, prefix: string): Set<number> {
  const used = new Set<number>();
  for (const id of ids) {
    if (!id.startsWith(prefix)) continue;
    const digits = id.slice(prefix.length);
    if (/^(0|[1-9]\d*)$/.test(digits)) used.add(Number(digits));
  }
  return used;
}

export const DRAWN_NUMBERS = 10000;

/** What a register's numbers leave free, kept with the register so a draw need not read them all. */
export interface NumberIndex {
  used: ReadonlySet<number>;
  /** How many of the drawn range (0–9999) are used. */
  usedDrawn: number;
  /** The largest number used, -1 when none. */
  largest: number;
}

export function numberIndex(ids: Iterable<string>, prefix: string): NumberIndex {
  const used = usedNumbers(ids, prefix);
  let usedDrawn = 0;
  let largest = -1;
  for (const n of used) {
    if (n < DRAWN_NUMBERS) usedDrawn += 1;
    if (n > largest) largest = n;
  }
  return { used, usedDrawn, largest };
}

/**
 * A number no document of this register uses: drawn at random among the unused of 0–9999, and
 * once those are all taken, the one above the largest in use.
 */
export function drawDocumentNumber({ used, usedDrawn, largest }: NumberIndex, prefix: string, random: () => number = Math.random): string {
  const free = DRAWN_NUMBERS - usedDrawn;
  if (free <= 0) return `${prefix}${Math.max(largest + 1, DRAWN_NUMBERS)}`;
  // One try over the whole range is as fair as a draw among the free numbers and, while most are
  // free, almost always lands on one; only a used number costs the walk to the chosen free one.
  const tried = Math.min(DRAWN_NUMBERS - 1, Math.floor(random() * DRAWN_NUMBERS));
  if (!used.has(tried)) return `${prefix}${tried}`;
  let pick = Math.min(free - 1, Math.floor(random() * free));
  for (let n = 0; n < DRAWN_NUMBERS; n += 1) {
    if (used.has(n)) continue;
    if (pick === 0) return `${prefix}${n}`;
    pick -= 1;
  }
  throw new Error('unreachable: the count of free numbers was wrong');
}
