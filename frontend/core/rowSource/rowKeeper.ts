import { clientPage } from '../widgets/clientPage';
import { packRow, unpackRow, type RowColumn } from './rowColumns';
import { viewKey, viewRows, type RowPage, type RowPageQuery } from './rowQuery';

/**
 * What a row source asks of the keeper of its lists. `id` names one kept list, so a page asked
 * of a list that was since replaced is still served from the list it was asked of.
 */
export type RowRequest =
  | { kind: 'load'; id: number; body: ArrayBuffer | string; listKey: string; query: RowPageQuery; columns?: readonly RowColumn[] }
  | { kind: 'page'; id: number; query: RowPageQuery }
  | { kind: 'pack'; id: number; columns: readonly RowColumn[] }
  | { kind: 'release'; id: number };

export type RowReply =
  | { kind: 'loaded'; id: number; rest: Record<string, unknown> | null; page: RowPage }
  | { kind: 'page'; id: number; page: RowPage }
  | { kind: 'packed'; id: number; text: string }
  | { kind: 'failed'; id: number; message: string };

interface KeptList {
  rows: readonly unknown[];
  // The last view's rows, so turning its pages neither filters nor sorts again.
  shown: { key: string; rows: readonly unknown[] };
}

function parseBody(body: ArrayBuffer | string): unknown {
  return JSON.parse(typeof body === 'string' ? body : new TextDecoder().decode(body));
}

type Split = { rows: readonly unknown[]; rest: Record<string, unknown> | null };

/**
 * The list in a parsed body (the member `listKey`, a path such as 'data.data' for one inside
 * another, or the body when it is a list), and the rest of the body without it.
 */
function splitBody(parsed: unknown, listKey: string): Split {
  if (Array.isArray(parsed)) return { rows: parsed, rest: null };
  if (parsed === null || typeof parsed !== 'object') return { rows: [], rest: null };
  const [first, ...deeper] = listKey.split('.');
  const { [first]: inner, ...rest } = parsed as Record<string, unknown>;
  if (!deeper.length) return { rows: Array.isArray(inner) ? inner : [], rest };
  const split = splitBody(inner, deeper.join('.'));
  return { rows: split.rows, rest: split.rest ? { ...rest, [first]: split.rest } : rest };
}

/**
 * Keeps parsed lists and serves their pages, and a list's compact copy as JSON text (for the
 * read cache, so the page never parses nor stringifies the list itself): the work a row source hands to its worker (or does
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
        const { columns } = request;
        const rows = columns ? split.rows.map((row) => unpackRow(row, columns)) : split.rows;
        const list: KeptList = { rows, shown: { key: '', rows } };
        lists.set(request.id, list);
        return { kind: 'loaded', id: request.id, rest: split.rest, page: pageOf(list, request.query) };
      }
      case 'page': {
        const list = lists.get(request.id);
        if (!list) return { kind: 'failed', id: request.id, message: 'That list is no longer kept.' };
        return { kind: 'page', id: request.id, page: pageOf(list, request.query) };
      }
      case 'pack': {
        const list = lists.get(request.id);
        if (!list) return { kind: 'failed', id: request.id, message: 'That list is no longer kept.' };
        const { columns } = request;
        return { kind: 'packed', id: request.id, text: JSON.stringify(list.rows.map((row) => packRow(row, columns))) };
      }
      case 'release':
        lists.delete(request.id);
        return null;
    }
  }

  return { handle, keptCount: () => lists.size };
}
