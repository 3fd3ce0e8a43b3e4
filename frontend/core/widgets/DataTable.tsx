import type { ReactNode } from 'react';
import { PaginationBar, type PaginationBarProps } from './PaginationBar';

export interface TableColumn<Row> {
  /** The header text. */
  title: string;
  cell: (row: Row, position: number) => ReactNode;
  /** Set on the header and on every cell of the column: `number` right-aligns figures. */
  className?: string;
  /** Hover text of a cell, e.g. the whole list a shortened cell stands for. */
  cellTitle?: (row: Row) => string | undefined;
}

export interface DataTableProps<Row> {
  columns: readonly TableColumn<Row>[];
  rows: readonly Row[];
  rowKey: (row: Row, position: number) => string | number;
  /** While true the table gives way to "Loading…". */
  loading?: boolean;
  /** Shown instead of the table when there are no rows. */
  emptyText: string;
  /** A pager under the table, for lists the service hands out in pages. */
  pager?: TablePager;
}

type TablePager = Omit<PaginationBarProps, 'rowsShown'>;

/** The pager of a paged list (`usePagedResource`'s answer has this shape). */
export function pagerFor(
  list: { meta: PaginationBarProps['meta']; setPage: (page: number) => void; setLimit: (limit: number) => void },
  itemWord: string,
): TablePager {
  return { meta: list.meta, onPageChange: list.setPage, onLimitChange: list.setLimit, itemWord };
}

/** The list shell every table screen shares: loading and empty texts, the table, and its pager. */
export function DataTable<Row>({ columns, rows, rowKey, loading = false, emptyText, pager }: DataTableProps<Row>) {
  return (
    <>
      {loading ? (
        <p className="muted">Loading…</p>
      ) : rows.length === 0 ? (
        <p className="muted">{emptyText}</p>
      ) : (
        <table className="data-table">
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column.title} className={column.className}>
                  {column.title}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row, position) => (
              <tr key={rowKey(row, position)}>
                {columns.map((column) => (
                  <td key={column.title} className={column.className} title={column.cellTitle?.(row)}>
                    {column.cell(row, position)}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {pager && <PaginationBar {...pager} rowsShown={rows.length} />}
    </>
  );
}
