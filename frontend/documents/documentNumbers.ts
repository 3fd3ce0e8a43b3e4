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

/**
 * A number no document of this register uses: drawn at random among the unused of 0–9999,
 * and once those are all taken, the first unused from 10000 up.
 */
export function drawDocumentNumber(ids: Iterable<string>, prefix: string, random: () => number = Math.random): string {
  const used = usedNumbers(ids, prefix);
  let free = 0;
  for (let n = 0; n < DRAWN_NUMBERS; n += 1) if (!used.has(n)) free += 1;
  if (free > 0) {
    let pick = Math.min(free - 1, Math.floor(random() * free));
    for (let n = 0; n < DRAWN_NUMBERS; n += 1) {
      if (used.has(n)) continue;
      if (pick === 0) return `${prefix}${n}`;
      pick -= 1;
    }
  }
  let n = DRAWN_NUMBERS;
  while (used.has(n)) n += 1;
  return `${prefix}${n}`;
}
