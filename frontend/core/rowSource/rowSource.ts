import { createRowKeeper, type RowReply, type RowRequest } from './rowKeeper';
import type { RowColumn } from './rowColumns';
import type { RowPage, RowPageQuery } from './rowQuery';

/** The worker could not be started (or stopped answering): the request never reached a keeper. */
export class RowSourceUnavailable extends Error {
  constructor() {
    super('The list worker is unavailable.');
    this.name = 'RowSourceUnavailable';
  }
}

export interface LoadedList<Rest> {
  id: number;
  rest: Rest | null;
  page: RowPage;
}

/** Lists kept off the main thread: a body goes in once, pages come out by message. */
export interface RowSource {
  /**
   * Parses `body` (an ArrayBuffer is handed over, not copied) and keeps its list `listKey`;
   * answers with its first page. With `columns`, rows kept packed (`pack`) are read back as objects.
   */
  load<Rest = Record<string, unknown>>(
    body: ArrayBuffer | string,
    listKey: string,
    query: RowPageQuery,
    columns?: readonly RowColumn[],
  ): Promise<LoadedList<Rest>>;
  page(id: number, query: RowPageQuery): Promise<RowPage>;
  /** The whole kept list, each row packed into `columns`, as JSON text. */
  pack(id: number, columns: readonly RowColumn[]): Promise<string>;
  /** Forgets a list no page will be asked of again. */
  release(id: number): void;
  close(): void;
}

interface Channel {
  send(seq: number, request: RowRequest, transfer: Transferable[]): void;
  close(): void;
}

type Pending = Map<number, { resolve(reply: RowReply): void; reject(failure: unknown): void }>;

// Where the page has no workers (tests under jsdom), the same keeper answers on this thread.
function inlineChannel(deliver: (seq: number, reply: RowReply) => void): Channel {
  const keeper = createRowKeeper();
  return {
    send(seq, request) {
      const reply = keeper.handle(request);
      if (reply) queueMicrotask(() => deliver(seq, reply));
    },
    close() {},
  };
}

function workerChannel(deliver: (seq: number, reply: RowReply) => void, broken: () => void): Channel {
  const worker = new Worker(new URL('./rows.worker.ts', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }: MessageEvent<{ seq: number; reply: RowReply }>) => deliver(data.seq, data.reply);
  worker.onerror = (event) => {
    event.preventDefault();
    broken();
  };
  return {
    send: (seq, request, transfer) => worker.postMessage({ seq, request }, transfer),
    close: () => worker.terminate(),
  };
}

/**
 * Opens a row source: a worker of its own where the page can start one, else the same work on
 * the main thread. A worker that fails to start rejects what it was asked with
 * `RowSourceUnavailable` and the source goes on without it.
 */
export function openRowSource(): RowSource {
  const pending: Pending = new Map();
  let nextSeq = 1;
  let nextId = 1;

  const deliver = (seq: number, reply: RowReply) => {
    const waiting = pending.get(seq);
    pending.delete(seq);
    waiting?.resolve(reply);
  };
  const fallBack = () => {
    channel.close();
    channel = inlineChannel(deliver);
    const lost = [...pending.values()];
    pending.clear();
    for (const waiting of lost) waiting.reject(new RowSourceUnavailable());
  };
  let channel: Channel;
  try {
    channel = typeof Worker === 'function' ? workerChannel(deliver, fallBack) : inlineChannel(deliver);
  } catch {
    channel = inlineChannel(deliver);
  }

  function ask(request: RowRequest, transfer: Transferable[] = []): Promise<RowReply> {
    const seq = nextSeq++;
    return new Promise<RowReply>((resolve, reject) => {
      pending.set(seq, { resolve, reject });
      channel.send(seq, request, transfer);
    }).then((reply) => {
      if (reply.kind === 'failed') throw new Error(reply.message);
      return reply;
    });
  }

  return {
    async load<Rest>(body: ArrayBuffer | string, listKey: string, query: RowPageQuery, columns?: readonly RowColumn[]) {
      const id = nextId++;
      const reply = await ask({ kind: 'load', id, body, listKey, query, columns }, typeof body === 'string' ? [] : [body]);
      if (reply.kind !== 'loaded') throw new Error('Unexpected reply to a load.');
      return { id, rest: reply.rest as Rest | null, page: reply.page };
    },
    async page(id, query) {
      const reply = await ask({ kind: 'page', id, query });
      if (reply.kind !== 'page') throw new Error('Unexpected reply to a page.');
      return reply.page;
    },
    async pack(id, columns) {
      const reply = await ask({ kind: 'pack', id, columns });
      if (reply.kind !== 'packed') throw new Error('Unexpected reply to a pack.');
      return reply.text;
    },
    release(id) {
      channel.send(nextSeq++, { kind: 'release', id }, []);
    },
    close() {
      channel.close();
      pending.clear();
    },
  };
}
