import { Fragment, useCallback, useLayoutEffect, useRef, useState, type FocusEvent, type ReactElement, type ReactNode } from 'react';
import { rowWindow } from './rowWindow';

export interface WindowedTableProps<Row> {
  rows: readonly Row[];
  /** Identifies a row across redraws (never its position): a row keeps its elements, and focus, while it stays drawn. */
  rowKey: (row: Row) => string;
  /** Every row must be drawn exactly this tall (px): the room kept for undrawn rows is counted from it. */
  rowHeight: number;
  /** The header row (`<tr>` of `<th>`). */
  head: ReactNode;
  /** One `<tr>` for a row; `index` is its place in `rows`. */
  renderRow: (row: Row, index: number) => ReactElement;
  /** On the scrolling box, which must get a bounded height from its layout. */
  className?: string;
  tableClassName?: string;
  overscan?: number;
  /** A change scrolls the list back to its top (a new search or page). */
  resetKey?: unknown;
  /** When it changes to the key of a row in the list, the list scrolls just enough to show that row (one just saved). */
  revealKey?: string | null;
}

/**
 * A table in a scrolling box that draws only the rows in view (and a few beyond each edge), so a
 * redraw of a long list costs the rows seen, not the rows held. The row holding keyboard focus
 * stays drawn wherever it is scrolled to; Tab from the last row in view reaches the next, drawn
 * beyond the edge, and the browser scrolls it in.
 */
export function WindowedTable<Row>({
  rows,
  rowKey,
  rowHeight,
  head,
  renderRow,
  className,
  tableClassName,
  overscan = 3,
  resetKey,
  revealKey = null,
}: WindowedTableProps<Row>) {
  const boxRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewportHeight, setViewportHeight] = useState(0);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  // Where the box is scrolled and how tall it is, as last seen: reading or writing them on the box
  // in the middle of a redraw would make the browser lay the page out there and then again.
  const scrolledRef = useRef(0);
  const heightRef = useRef(0);

  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    // Without a layout (a test's DOM) the box measures 0: assume it fills the window.
    const measure = () => {
      heightRef.current = box.clientHeight || window.innerHeight;
      setViewportHeight(heightRef.current);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, []);

  const firstRender = useRef(true);
  useLayoutEffect(() => {
    if (firstRender.current) {
      firstRender.current = false;
      return;
    }
    if (boxRef.current && scrolledRef.current !== 0) boxRef.current.scrollTop = 0;
    scrolledRef.current = 0;
    setScrollTop(0);
  }, [resetKey]);

  useLayoutEffect(() => {
    const box = boxRef.current;
    if (revealKey === null || !box) return;
    const at = rows.findIndex((row) => rowKey(row) === revealKey);
    if (at < 0) return;
    // Rows sit under the header, which scrolls with them; a row's room more than it needs.
    const top = at * rowHeight;
    const bottom = (at + 2) * rowHeight;
    const now = scrolledRef.current;
    let next = now;
    if (top < now) next = top;
    else if (bottom > now + heightRef.current) next = bottom - heightRef.current;
    if (next === now) return;
    box.scrollTop = next;
    scrolledRef.current = next;
    setScrollTop(next);
    // Only a new key is revealed: the list changing later leaves the scroll to the user.
  }, [revealKey]);

  // Redraw only when the scroll crosses a row, not on every pixel.
  const onScroll = useCallback(() => {
    const top = boxRef.current?.scrollTop ?? 0;
    scrolledRef.current = top;
    setScrollTop((now) => (Math.floor(now / rowHeight) === Math.floor(top / rowHeight) ? now : top));
  }, [rowHeight]);

  let keep = -1;
  if (focusedKey !== null) keep = rows.findIndex((row) => rowKey(row) === focusedKey);
  const shown = rowWindow({ count: rows.length, rowHeight, scrollTop, viewportHeight, overscan, keep });
  const drawn = rows.slice(shown.first, shown.end);

  const drawnRef = useRef(drawn);
  drawnRef.current = drawn;
  const onFocus = (event: FocusEvent) => {
    const row = (event.target as Element).closest('tr');
    if (!row || row.parentElement !== bodyRef.current) return;
    const at = Array.prototype.indexOf.call(bodyRef.current!.children, row);
    const held = drawnRef.current[at];
    if (held !== undefined) setFocusedKey(rowKey(held));
  };
  const onBlur = (event: FocusEvent) => {
    const next = event.relatedTarget as Node | null;
    if (!next || !boxRef.current?.contains(next)) setFocusedKey(null);
  };

  return (
    <div ref={boxRef} className={className} onScroll={onScroll} onFocus={onFocus} onBlur={onBlur}>
      <div style={{ height: shown.before }} aria-hidden="true" />
      <table className={tableClassName}>
        <thead>{head}</thead>
        <tbody ref={bodyRef}>
          {drawn.map((row, i) => (
            <Fragment key={rowKey(row)}>{renderRow(row, shown.first + i)}</Fragment>
          ))}
        </tbody>
      </table>
      <div style={{ height: shown.after }} aria-hidden="true" />
    </div>
  );
}
