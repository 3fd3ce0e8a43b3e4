/**
 * Keeps an ordered list as one record per item, keyed by a position number, and works out which
 * records a new version of the list needs: items changed in place (a new object under the same
 * identity) are put again, items gone are deleted, items added at the end get the next numbers.
 * Any other reordering (an item inserted in the middle, a renamed item, a list in another order)
 * rewrites the list whole, which keeps the stored order equal to the list's.
 */

export interface ListChanges<T> {
  /** The stored records must be dropped before the puts: the list is written whole. */
  rewrite: boolean;
  puts: Array<[number, T]>;
  deletes: number[];
}

export class ListMirror<T> {
  private list: readonly T[] = [];
  private positions: number[] = [];
  private indexById = new Map<string, number>();
  private nextPosition = 1;

  constructor(private readonly identity: (item: T) => string) {}

  /** Starts from what storage holds: items with their position numbers, in order. */
  load(positions: readonly number[], items: readonly T[]): void {
    this.list = items;
    this.positions = [...positions];
    this.indexById = this.indexOf(items);
    this.nextPosition = positions.reduce((highest, position) => Math.max(highest, position), 0) + 1;
  }

  /** The writes that bring storage from the last list seen to `next`; `next` becomes the last. */
  changesTo(next: readonly T[]): ListChanges<T> {
    if (next === this.list) return { rewrite: false, puts: [], deletes: [] };
    const changes = this.incremental(next) ?? this.whole(next);
    this.list = next;
    return changes;
  }

  private indexOf(items: readonly T[]): Map<string, number> {
    const index = new Map<string, number>();
    items.forEach((item, i) => index.set(this.identity(item), i));
    return index;
  }

  private incremental(next: readonly T[]): ListChanges<T> | null {
    const previous = this.list;
    const kept = new Uint8Array(previous.length);
    const positions = new Array<number>(next.length);
    const index = new Map<string, number>();
    const puts: Array<[number, T]> = [];
    let lastKept = -1;
    let appending = false;
    let nextPosition = this.nextPosition;
    for (let i = 0; i < next.length; i += 1) {
      const item = next[i];
      const id = this.identity(item);
      if (index.has(id)) return null;
      index.set(id, i);
      const was = this.indexById.get(id);
      if (was === undefined) {
        appending = true;
        positions[i] = nextPosition;
        puts.push([nextPosition, item]);
        nextPosition += 1;
        continue;
      }
      // An item kept after a new one, or out of its old order: the order changed.
      if (appending || was <= lastKept) return null;
      lastKept = was;
      kept[was] = 1;
      positions[i] = this.positions[was];
      if (previous[was] !== item) puts.push([positions[i], item]);
    }
    const deletes: number[] = [];
    for (let j = 0; j < previous.length; j += 1) if (!kept[j]) deletes.push(this.positions[j]);
    this.positions = positions;
    this.indexById = index;
    this.nextPosition = nextPosition;
    return { rewrite: false, puts, deletes };
  }

  private whole(next: readonly T[]): ListChanges<T> {
    this.positions = next.map((_, i) => i + 1);
    this.indexById = this.indexOf(next);
    this.nextPosition = next.length + 1;
    return { rewrite: true, puts: next.map((item, i) => [i + 1, item]), deletes: [] };
  }
}
