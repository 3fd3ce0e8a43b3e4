import { clientPage } from '../widgets/clientPage';
import { viewKey, viewRows, type RowPage, type RowPageQuery } from './rowQuery';

/**
 * What a row source asks of the keeper of its lists. `id` names one kept list, so a page asked
 * of a list that was since replaced is still served from the list it was asked of.
 */
export type RowRequest =
  | { kind: 'load'; id: number; body: ArrayBuffer | string; listKey: string; query: RowPageQuery }
  | { kind: 'page'; id: number; query: RowPageQuery }
  | { kind: 'release'; id: number };

export type RowReply =
  | { kind: 'loaded'; id: number; rest: Record<string, unknown> | null; page: RowPage }
  | { kind: 'page'; id: number; page: RowPage }
  | { kind: 'failed'; id: number; message: string };

interface KeptList {
  rows: readonly unknown[];
  // The last view's rows, so turning its pages neither filters nor sorts again.
  shown: { key: string; rows: readonly unknown[] };
}

function parseBody(body: ArrayBuffer | string): unknown {
  return JSON.parse(typeof body === 'string' ? body : new TextDecoder().decode(body));
}

/** The list in a parsed body (the member `listKey`, or the body when it is a list), and the rest of it. */
function splitBody(parsed: unknown, listKey: string): { rows: readonly unknown[]; rest: Record<string, unknown> | null } {
  if (Array.isArray(parsed)) return { rows: parsed, rest: null };
  if (parsed === null || typeof parsed !== 'object') return { rows: [], rest: null };
  const { [listKey]: list, ...rest } = parsed as Record<string, unknown>;
  return { rows: Array.isArray(list) ? list : [], rest };
}

/**
 * Keeps parsed lists and serves their pages: the work a row source hands to its worker (or does
 * itself where the page has no workers). Plain and synchronous, one reply per request but a release.
 */
export function createRowKeeper() {
  const lists = new Map<number, KeptList>();

  function pageOf(list: KeptList, query: RowPageQuery): RowPage {
    const key = viewKey(query);
    if (list.shown.key !== key) list.shown = { key, rows: viewRows(list.rows, query) };
    return clientPage(list.shown.rows, query.page, query.limit);
  }

  function handle(request: RowRequest): RowReply | null {
    switch (request.kind) {
      case 'load': {
        let split;
        try {
          split = splitBody(parseBody(request.body), request.listKey);
        } catch {
          return { kind: 'failed', id: request.id, message: 'The answer could not be read.' };
        }
        const list: KeptList = { rows: split.rows, shown: { key: '', rows: split.rows } };
        lists.set(request.id, list);
        return { kind: 'loaded', id: request.id, rest: split.rest, page: pageOf(list, request.query) };
      }
      case 'page': {
        const list = lists.get(request.id);
        if (!list) return { kind: 'failed', id: request.id, message: 'That list is no longer kept.' };
        return { kind: 'page', id: request.id, page: pageOf(list, request.query) };
      }
      case 'release':
        lists.delete(request.id);
        return null;
    }
  }

  return { handle, keptCount: () => lists.size };
}
