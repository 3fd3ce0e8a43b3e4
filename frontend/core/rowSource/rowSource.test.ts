import { afterEach, describe, expect, it, vi } from 'vitest';
import { openRowSource, RowSourceUnavailable } from './rowSource';

const body = (value: unknown) => new TextEncoder().encode(JSON.stringify(value)).buffer as ArrayBuffer;
const items = (n: number) => Array.from({ length: n }, (_, i) => ({ _id: `r${i + 1}` }));

/** A Worker whose script never loads, as a web view that refuses module workers would give. */
class UnstartableWorker {
  onmessage: unknown = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  terminated = false;
  static made: UnstartableWorker[] = [];
  constructor() {
    UnstartableWorker.made.push(this);
  }
  postMessage() {
    queueMicrotask(() => this.onerror?.({ preventDefault() {} }));
  }
  terminate() {
    this.terminated = true;
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  UnstartableWorker.made = [];
});

describe('openRowSource', () => {
  it('without workers, keeps the list on this thread and serves its pages', async () => {
    const source = openRowSource();
    const loaded = await source.load(body({ items: items(45), summary: { n: 45 } }), 'items', { page: 1, limit: 20 });
    expect(loaded.rest).toEqual({ summary: { n: 45 } });
    expect(loaded.page.meta).toEqual({ total: 45, page: 1, lastPage: 3, limit: 20 });
    const last = await source.page(loaded.id, { page: 3, limit: 20 });
    expect(last.rows).toEqual(items(45).slice(40));
    source.release(loaded.id);
    await expect(source.page(loaded.id, { page: 1, limit: 20 })).rejects.toThrow();
    source.close();
  });

  it('an unreadable answer rejects the load', async () => {
    const source = openRowSource();
    await expect(source.load(new TextEncoder().encode('<html>').buffer as ArrayBuffer, 'items', { page: 1, limit: 20 })).rejects.toThrow(
      'The answer could not be read.',
    );
  });

  it('a worker that cannot start rejects what it was asked as unavailable, then the source works without it', async () => {
    vi.stubGlobal('Worker', UnstartableWorker);
    const source = openRowSource();
    await expect(source.load(body({ items: items(3) }), 'items', { page: 1, limit: 2 })).rejects.toBeInstanceOf(RowSourceUnavailable);
    expect(UnstartableWorker.made[0].terminated).toBe(true);
    const again = await source.load(body({ items: items(3) }), 'items', { page: 1, limit: 2 });
    expect(again.page.rows).toEqual(items(2));
    expect(UnstartableWorker.made).toHaveLength(1);
  });
});
