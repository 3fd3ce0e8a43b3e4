/**
 * A list kept compactly: each row as an array of chosen values, in the order of its columns
 * (a board of 10,000 orders then fits the read cache). The same columns read it back.
 */
export interface RowColumn {
  /** The field the value comes back as. */
  name: string;
  /** Where the value is taken from: the first of these paths ('customerId.name') that holds one; `name` when absent. */
  from?: readonly string[];
  /** Values kept as their place in this list, others as they are. */
  oneOf?: readonly string[];
}

const holds = (value: unknown) => value !== undefined && value !== null && value !== '';

function valueAt(row: unknown, path: string): unknown {
  let value = row;
  for (const step of path.split('.')) {
    if (value === null || typeof value !== 'object') return undefined;
    value = (value as Record<string, unknown>)[step];
  }
  return value;
}

/** A row as its columns keep it; a missing value is null. */
export function packRow(row: unknown, columns: readonly RowColumn[]): unknown[] {
  return columns.map(({ name, from = [name], oneOf }) => {
    const value = from.map((path) => valueAt(row, path)).find(holds);
    if (!holds(value)) return null;
    const place = oneOf && typeof value === 'string' ? oneOf.indexOf(value) : -1;
    return place >= 0 ? place : value;
  });
}

/** A kept row read back as an object without its missing values; anything but an array is left as it is. */
export function unpackRow(kept: unknown, columns: readonly RowColumn[]): unknown {
  if (!Array.isArray(kept)) return kept;
  const row: Record<string, unknown> = {};
  columns.forEach(({ name, oneOf }, index) => {
    const value: unknown = kept[index];
    if (!holds(value)) return;
    row[name] = oneOf && typeof value === 'number' ? (oneOf[value] ?? null) : value;
  });
  return row;
}
