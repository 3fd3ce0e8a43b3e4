import { describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { FilterBar } from './FilterBar';

interface Filters {
  branchId: string;
  search: string;
  startDate: string;
}

const changes: Filters[] = [];

function Harness() {
  const [values, setValues] = useState<Filters>({ branchId: 'b1', search: 'rice', startDate: '' });
  return (
    <FilterBar
      values={values}
      onChange={(next) => {
        changes.push(next);
        setValues(next);
      }}
      fields={[
        { key: 'branchId', kind: 'select', label: 'Branch', allLabel: 'All Branches', options: [{ value: 'b1', label: 'Ikeja' }, { value: 'b2', label: 'Yaba' }] },
        { key: 'search', kind: 'search', label: 'Search items', placeholder: 'Search items…' },
        { key: 'startDate', kind: 'date', label: 'Start date', before: 'from' },
      ]}
    />
  );
}

describe('FilterBar', () => {
  it('shows each filter\'s value and reports one change with the others kept', () => {
    changes.length = 0;
    render(<Harness />);
    expect(screen.getByLabelText('Branch')).toHaveValue('b1');
    expect(screen.getByPlaceholderText('Search items…')).toHaveValue('rice');
    expect(screen.getByText('from')).toBeInTheDocument();

    fireEvent.change(screen.getByLabelText('Branch'), { target: { value: '' } });
    fireEvent.change(screen.getByLabelText('Start date'), { target: { value: '2026-03-01' } });
    expect(changes).toEqual([
      { branchId: '', search: 'rice', startDate: '' },
      { branchId: '', search: 'rice', startDate: '2026-03-01' },
    ]);
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['All Branches', 'Ikeja', 'Yaba']);
  });
});
