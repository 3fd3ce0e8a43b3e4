/**
 * Keeps an ordered list as one record per item, keyed by a position number, and works out which
 * records a new version of the list needs: items changed in place (a new object under the same
 * identity) are put again, items gone are deleted, items added at the end get the next numbers.
 * Any other reordering (an item inserted in the middle, a renamed item, a list in another order)
 * rewrites the list whole, which keeps the stored order equal to the list's.
 *
 * Stores change lists immutably and usually touch a few items of a long list, so a new version is
 * compared by reference first: the unchanged head and tail cost a pointer comparison per item, and
 * only the items between them are looked up. Positions grow along the list, so an item's stored
 * position alone says whether it kept its order.
 */

export interface ListChanges<T> {
  /** The stored records must be dropped before the puts: the list is written whole. */
  rewrite: boolean;
  puts: Array<[number, T]>;
  deletes: number[];
}

interface Stored<T> {
  position: number;
  item: T;
}

export class ListMirror<T> {
  private list: readonly T[] = [];
  private stored = new Map<string, Stored<T>>();
  /** The last list held one identity twice: positions cannot follow it item by item. */
  private repeated = false;
  private nextPosition = 1;

  constructor(private readonly identity: (item: T) => string) {}

  /** Starts from what storage holds: items with their position numbers, in order. */
  load(positions: readonly number[], items: readonly T[]): void {
    this.remember(items, (i) => positions[i]);
    this.nextPosition = positions.reduce((highest, position) => Math.max(highest, position), 0) + 1;
  }

  /** The writes that bring storage from the last list seen to `next`; `next` becomes the last. */
  changesTo(next: readonly T[]): ListChanges<T> {
    if (next === this.list) return { rewrite: false, puts: [], deletes: [] };
    const changes = (this.repeated ? null : this.incremental(next)) ?? this.whole(next);
    this.list = next;
    return changes;
  }

  private remember(items: readonly T[], positionAt: (i: number) => number): void {
    this.list = items;
    this.stored = new Map();
    items.forEach((item, i) => this.stored.set(this.identity(item), { position: positionAt(i), item }));
    this.repeated = this.stored.size < items.length;
  }

  private incremental(next: readonly T[]): ListChanges<T> | null {
    const previous = this.list;
    let head = 0;
    while (head < previous.length && head < next.length && previous[head] === next[head]) head += 1;
    let tail = 0;
    while (tail < previous.length - head && tail < next.length - head && previous[previous.length - 1 - tail] === next[next.length - 1 - tail]) tail += 1;

    // The changed stretch lies between the stored positions of the head's last and the tail's first item.
    const below = head > 0 ? this.positionOf(previous[head - 1]) : -Infinity;
    const above = tail > 0 ? this.positionOf(previous[previous.length - tail]) : Infinity;
    const puts: Array<[number, T]> = [];
    const seen = new Set<string>();
    let last = below;
    let nextPosition = this.nextPosition;
    for (let i = head; i < next.length - tail; i += 1) {
      const item = next[i];
      const id = this.identity(item);
      if (seen.has(id)) return null;
      seen.add(id);
      const was = this.stored.get(id);
      if (was === undefined) {
        // New items go after every stored one: only at the end of the list.
        if (tail > 0) return null;
        puts.push([nextPosition, item]);
        last = Infinity;
        nextPosition += 1;
        continue;
      }
      // Kept after a new item, out of its old order, or also in the unchanged head or tail.
      if (was.position <= last || was.position >= above) return null;
      last = was.position;
      if (was.item !== item) puts.push([was.position, item]);
    }

    const deletes: number[] = [];
    for (let j = head; j < previous.length - tail; j += 1) {
      const id = this.identity(previous[j]);
      if (!seen.has(id)) {
        deletes.push(this.stored.get(id)!.position);
        this.stored.delete(id);
      }
    }
    for (const [position, item] of puts) this.stored.set(this.identity(item), { position, item });
    this.nextPosition = nextPosition;
    return { rewrite: false, puts, deletes };
  }

  private positionOf(item: T): number {
    return this.stored.get(this.identity(item))!.position;
  }

  private whole(next: readonly T[]): ListChanges<T> {
    this.remember(next, (i) => i + 1);
    this.nextPosition = next.length + 1;
    return { rewrite: true, puts: next.map((item, i) => [i + 1, item]), deletes: [] };
  }
}
