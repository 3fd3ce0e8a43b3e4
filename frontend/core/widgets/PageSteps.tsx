/**
 * "Prev", "Page {page} of {lastPage}", "Next": the short pager of lists that
 * step page by page. `requested` is the page asked for, which may run ahead of
 * the page the answer showed.
 */
export function PageSteps({
  page,
  lastPage,
  requested = page,
  onPageChange,
}: {
  page: number;
  lastPage: number;
  requested?: number;
  onPageChange(page: number): void;
}) {
  return (
    <div className="pager-right">
      <button type="button" className="btn btn-sm" disabled={requested <= 1} onClick={() => onPageChange(Math.max(1, requested - 1))}>
        Prev
      </button>
      <span>
        Page {page} of {lastPage}
      </span>
      <button type="button" className="btn btn-sm" disabled={requested >= lastPage} onClick={() => onPageChange(requested + 1)}>
        Next
      </button>
    </div>
  );
}
