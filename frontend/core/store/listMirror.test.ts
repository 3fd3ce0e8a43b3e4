import { describe, expect, it } from 'vitest';
import { ListMirror } from './listMirror';

interface Item {
  id: string;
  v?: number;
}

/** Storage as the mirror's writes leave it: position → item. */
function apply(stored: Map<number, Item>, mirror: ListMirror<Item>, next: Item[]) {
  const changes = mirror.changesTo(next);
  if (changes.rewrite) stored.clear();
  for (const position of changes.deletes) stored.delete(position);
  for (const [position, item] of changes.puts) stored.set(position, item);
  return changes;
}

const inOrder = (stored: Map<number, Item>) => [...stored.entries()].sort(([x], [y]) => x - y).map(([, item]) => item);
const a = { id: 'a' }, b = { id: 'b' }, c = { id: 'c' }, d = { id: 'd' };

describe('ListMirror', () => {
  it.each([
    ['an item added at the end', [a, b, c, d], 1, false],
    ['an item changed in place', [a, { id: 'b', v: 2 }, c], 1, false],
    ['the first item removed', [b, c], 0, false],
    ['an item removed from the middle', [a, c], 0, false],
    ['an item changed in place and one added', [a, { id: 'b', v: 2 }, c, d], 2, false],
    ['the last item renamed', [a, b, { id: 'c2' }], 1, false],
    ['an item inserted in the middle', [a, { id: 'x' }, b, c], 4, true],
    ['an item renamed in place', [a, { id: 'b2' }, c], 3, true],
    ['the order reversed', [c, b, a], 3, true],
    ['the same id twice', [a, b, c, a], 4, true],
    ['an item of the unchanged tail repeated before it', [a, c, b, c], 4, true],
    ['an item of the unchanged head repeated after it', [a, b, a, c], 4, true],
  ])('%s: storage read back in order equals the list', (_label, next, puts, rewrite) => {
    const stored = new Map<number, Item>();
    const mirror = new ListMirror<Item>((item) => item.id);
    apply(stored, mirror, [a, b, c]);
    const changes = apply(stored, mirror, next);
    expect(inOrder(stored)).toEqual(next);
    expect(changes.puts).toHaveLength(puts);
    expect(changes.rewrite).toBe(rewrite);
  });

  it('numbers added items after every stored one, also after a reload from storage', () => {
    const stored = new Map<number, Item>();
    const first = new ListMirror<Item>((item) => item.id);
    apply(stored, first, [a, b, c]);
    apply(stored, first, [b, c]);
    const reloaded = new ListMirror<Item>((item) => item.id);
    const read = inOrder(stored);
    reloaded.load([...stored.keys()].sort((x, y) => x - y), read);
    expect(apply(stored, reloaded, [...read, d]).puts).toEqual([[4, d]]);
    expect(inOrder(stored)).toEqual([b, c, d]);
  });

  it('rewrites a list holding one id twice until it no longer does', () => {
    const stored = new Map<number, Item>();
    const mirror = new ListMirror<Item>((item) => item.id);
    apply(stored, mirror, [a, b, a]);
    expect(apply(stored, mirror, [a, b, a, d]).rewrite).toBe(true);
    expect(inOrder(stored)).toEqual([a, b, a, d]);
    apply(stored, mirror, [a, b, d]);
    const changes = apply(stored, mirror, [a, b, d, c]);
    expect(changes).toEqual({ rewrite: false, puts: [[4, c]], deletes: [] });
    expect(inOrder(stored)).toEqual([a, b, d, c]);
  });

  it('writes nothing for the same list', () => {
    const mirror = new ListMirror<Item>((item) => item.id);
    const list = [a, b];
    mirror.changesTo(list);
    expect(mirror.changesTo(list)).toEqual({ rewrite: false, puts: [], deletes: [] });
  });
});
