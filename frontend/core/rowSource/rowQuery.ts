import type { PageMeta } from '../api/envelope';
import { clientPage } from '../widgets/clientPage';

export type SortDirection = 'asc' | 'desc';

/** How a kept list is looked at: the same rows, narrowed and ordered, never changed. */
export interface RowView {
  /** Ordered by one field; rows without it come last in either direction. */
  sort?: { key: string; direction: SortDirection };
  /** Only rows whose field equals the value, for every key given; an empty string means "any". */
  filters?: Record<string, string | number | boolean>;
  /** Only rows where one of `fields` contains `text`, ignoring case; blank text means "any". */
  search?: { text: string; fields: readonly string[] };
  /**
   * Values the screen lays over the kept rows (changes the service has not answered yet): the
   * view filters, searches and orders by them. `values` by the row's field `key`; rows come back as kept.
   */
  overrides?: { key: string; field: string; values: Readonly<Record<string, unknown>> };
}

export interface RowPageQuery extends RowView {
  page: number;
  limit: number;
}

export interface RowPage<Row = unknown> {
  rows: Row[];
  meta: PageMeta;
}

type Fields = Record<string, unknown>;

const fieldOf = (row: unknown, key: string): unknown =>
  row !== null && typeof row === 'object' ? (row as Fields)[key] : undefined;

type FieldOf = (row: unknown, key: string) => unknown;

function fieldsAsShown(overrides: RowView['overrides']): FieldOf {
  if (!overrides) return fieldOf;
  const { key: idKey, field, values } = overrides;
  return (row, key) => {
    if (key === field) {
      const id = fieldOf(row, idKey);
      if (typeof id === 'string' && Object.prototype.hasOwnProperty.call(values, id)) return values[id];
    }
    return fieldOf(row, key);
  };
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

function compareValues(a: unknown, b: unknown): number {
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  return collator.compare(String(a), String(b));
}

const missing = (value: unknown) => value === undefined || value === null || value === '';

function matchesFilters(filters: RowView['filters'], shownField: FieldOf) {
  const wanted = Object.entries(filters ?? {}).filter(([, value]) => value !== '');
  if (!wanted.length) return null;
  return (row: unknown) => wanted.every(([key, value]) => shownField(row, key) === value);
}

function matchesSearch(search: RowView['search'], shownField: FieldOf) {
  const text = search?.text.trim().toLocaleLowerCase();
  if (!search || !text) return null;
  return (row: unknown) =>
    search.fields.some((key) => {
      const value = shownField(row, key);
      return !missing(value) && String(value).toLocaleLowerCase().includes(text);
    });
}

/** The rows a view shows, in its order (the list itself when the view narrows and orders nothing). */
export function viewRows<Row>(rows: readonly Row[], view: RowView): readonly Row[] {
  const shownField = fieldsAsShown(view.overrides);
  const tests = [matchesFilters(view.filters, shownField), matchesSearch(view.search, shownField)].filter((test) => test !== null);
  let chosen = tests.length ? rows.filter((row) => tests.every((test) => test(row))) : rows;
  const sort = view.sort;
  if (sort) {
    const sign = sort.direction === 'desc' ? -1 : 1;
    // Array.prototype.sort is stable: equal rows keep the service's order.
    chosen = [...chosen].sort((x, y) => {
      const a = shownField(x, sort.key);
      const b = shownField(y, sort.key);
      if (missing(a) || missing(b)) return Number(missing(a)) - Number(missing(b));
      return sign * compareValues(a, b);
    });
  }
  return chosen;
}

/** The identity of a view: two queries with the same key show the same rows in the same order. */
export function viewKey(view: RowView): string {
  return JSON.stringify([view.sort ?? null, view.filters ?? null, view.search ?? null, view.overrides ?? null]);
}

/** One page of a list as a view shows it, with the pager's figures. */
export function servePage<Row>(rows: readonly Row[], query: RowPageQuery): RowPage<Row> {
  return clientPage(viewRows(rows, query), query.page, query.limit);
}
