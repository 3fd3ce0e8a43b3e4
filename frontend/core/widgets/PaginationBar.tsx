import { pagerNumbers, type PageMeta } from './pagerNumbers';
import './widgets.css';

export interface PaginationBarProps {
  meta: PageMeta | null | undefined;
  /** Rows on this page, when the caller knows better than the meta. */
  rowsShown?: number;
  onPageChange: (page: number) => void;
  onLimitChange: (limit: number) => void;
  limitOptions?: number[];
  itemWord?: string;
}

export function PaginationBar({
  meta,
  rowsShown,
  onPageChange,
  onLimitChange,
  limitOptions = [10, 20, 30, 40, 50, 100],
  itemWord = 'items',
}: PaginationBarProps) {
  const { page, limit, total, lastPage, from, to, buttons } = pagerNumbers(meta, rowsShown);
  const atStart = page <= 1;
  const atEnd = page >= lastPage;
  return (
    <div className="pager">
      <div className="pager-left">
        <label>
          Rows per page{' '}
          <select className="select pager-select" value={limit} onChange={(e) => onLimitChange(Number(e.target.value))}>
            {limitOptions.map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
        <span className="pager-range">{`Showing ${from}–${to} of ${total} ${itemWord}`}</span>
      </div>
      <div className="pager-right">
        <button type="button" className="btn btn-sm" disabled={atStart} onClick={() => onPageChange(1)} aria-label="First page">
          «
        </button>
        <button type="button" className="btn btn-sm" disabled={atStart} onClick={() => onPageChange(page - 1)}>
          Prev
        </button>
        {buttons.map((b, i) =>
          b === '…' ? (
            <span key={`gap-${i}`} className="pager-gap">
              …
            </span>
          ) : (
            <button
              key={b}
              type="button"
              className={`btn btn-sm pager-number${b === page ? ' current' : ''}`}
              aria-current={b === page ? 'page' : undefined}
              onClick={() => onPageChange(b)}
            >
              {b}
            </button>
          ),
        )}
        <button type="button" className="btn btn-sm" disabled={atEnd} onClick={() => onPageChange(page + 1)}>
          Next
        </button>
        <button type="button" className="btn btn-sm" disabled={atEnd} onClick={() => onPageChange(lastPage)} aria-label="Last page">
          »
        </button>
      </div>
    </div>
  );
}
