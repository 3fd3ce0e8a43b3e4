import { describe, expect, it, vi } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { DataTable, type TableColumn } from './DataTable';

interface Fruit {
  id: string;
  name: string;
  price: number;
  origins: string[];
}

const FRUITS: Fruit[] = [
  { id: 'f1', name: 'Mango', price: 500, origins: ['Benue', 'Kogi'] },
  { id: 'f2', name: 'Pawpaw', price: 350, origins: [] },
];

const COLUMNS: TableColumn<Fruit>[] = [
  { title: 'Fruit', cell: (fruit, position) => `${position + 1}. ${fruit.name}` },
  { title: 'Price', className: 'number', cell: (fruit) => `₦${fruit.price}` },
  { title: 'From', cell: (fruit) => fruit.origins[0] ?? '—', cellTitle: (fruit) => fruit.origins.join(', ') || undefined },
];

const renderTable = (props: { rows?: Fruit[]; loading?: boolean; pager?: boolean }) => {
  const onPageChange = vi.fn();
  render(
    <DataTable
      columns={COLUMNS}
      rows={props.rows ?? FRUITS}
      rowKey={(fruit) => fruit.id}
      loading={props.loading}
      emptyText="No fruit in stock."
      pager={props.pager ? { meta: { page: 2, lastPage: 2, limit: 20, total: 22 }, onPageChange, onLimitChange: vi.fn(), itemWord: 'fruits' } : undefined}
    />,
  );
  return { onPageChange };
};

describe('DataTable', () => {
  it.each([
    { state: 'loading, even with rows kept', props: { loading: true, pager: true }, shown: 'Loading…' },
    { state: 'loaded, nothing found', props: { rows: [], pager: true }, shown: 'No fruit in stock.' },
  ])('while $state it shows "$shown" and no table, and keeps its pager', ({ props, shown }) => {
    renderTable(props);
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByText(/^Showing /)).toBeInTheDocument();
  });

  it('draws one row per record under the column titles, with each column’s class and hover text', () => {
    renderTable({});
    const [header, ...rows] = screen.getAllByRole('row');
    expect(within(header).getAllByRole('columnheader').map((th) => th.textContent)).toEqual(['Fruit', 'Price', 'From']);
    expect(rows.map((row) => within(row).getAllByRole('cell').map((td) => td.textContent))).toEqual([
      ['1. Mango', '₦500', 'Benue'],
      ['2. Pawpaw', '₦350', '—'],
    ]);
    expect(screen.getByRole('columnheader', { name: 'Price' })).toHaveClass('number');
    expect(screen.getByText('₦500')).toHaveClass('number');
    expect(screen.getByText('Benue')).toHaveAttribute('title', 'Benue, Kogi');
    expect(screen.getByText('—')).not.toHaveAttribute('title');
  });

  it('counts the rows shown in its pager and reports page moves', async () => {
    const { onPageChange } = renderTable({ pager: true });
    expect(screen.getByText('Showing 21–22 of 22 fruits')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Prev' }));
    expect(onPageChange).toHaveBeenCalledWith(1);
  });

  it('has no pager unless given one', () => {
    renderTable({});
    expect(screen.queryByText(/^Showing /)).toBeNull();
  });
});
