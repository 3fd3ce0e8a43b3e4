import type { PageMeta } from '../core/api/envelope';
import { footerNumbers } from './rangeFooter';

interface RangeFooterProps {
  meta: PageMeta;
  rowsShown: number;
  /** The page the screen asks for (it may be ahead of the shown answer while that loads). */
  page: number;
  onPageChange(page: number): void;
}

/** "Showing {from}–{to} of {total}" with Prev / Page / Next, right-aligned under a finance list. */
export function RangeFooter({ meta, rowsShown, page, onPageChange }: RangeFooterProps) {
  const numbers = footerNumbers(meta, rowsShown);
  return (
    <div className="range-footer" style={{ display: 'flex', justifyContent: 'flex-end', alignItems: 'center', gap: 12, marginTop: 12 }}>
      <span className="muted">
        Showing {numbers.from}–{numbers.to} of {numbers.total}
      </span>
      <button type="button" className="btn btn-sm" disabled={page <= 1} onClick={() => onPageChange(Math.max(1, page - 1))}>
        Prev
      </button>
      <span>
        Page {page} of {numbers.lastPage}
      </span>
      <button type="button" className="btn btn-sm" disabled={page >= numbers.lastPage} onClick={() => onPageChange(page + 1)}>
        Next
      </button>
    </div>
  );
}
