/** Which rows of a list of rows all `rowHeight` tall are drawn, and the room left for the others. */
export interface RowWindow {
  /** Index of the first row drawn. */
  first: number;
  /** One past the last row drawn. */
  end: number;
  /** Height standing in for the rows above the first drawn. */
  before: number;
  /** Height standing in for the rows below the last drawn. */
  after: number;
}

export interface RowWindowInput {
  count: number;
  rowHeight: number;
  /** How far the list is scrolled, in pixels from its top. */
  scrollTop: number;
  viewportHeight: number;
  /** Rows drawn beyond each edge of the view, so Tab and a short scroll find a row already there. */
  overscan: number;
  /** A row to draw wherever it is (the one holding keyboard focus), or -1. */
  keep?: number;
}

export function rowWindow({ count, rowHeight, scrollTop, viewportHeight, overscan, keep = -1 }: RowWindowInput): RowWindow {
  if (count <= 0) return { first: 0, end: 0, before: 0, after: 0 };
  // A list that just got shorter is still scrolled as far as the longer one was until the browser
  // pulls it back: draw the rows it will land on rather than none.
  const top = Math.max(0, Math.min(scrollTop, count * rowHeight - viewportHeight));
  let first = Math.max(0, Math.floor(top / rowHeight) - overscan);
  let end = Math.min(count, Math.ceil((top + viewportHeight) / rowHeight) + overscan);
  if (keep >= 0 && keep < count) {
    first = Math.min(first, keep);
    end = Math.max(end, keep + 1);
  }
  return { first, end, before: first * rowHeight, after: (count - end) * rowHeight };
}
