import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ModalDialog } from './ModalDialog';
import { DeleteConfirmDialog } from './DeleteConfirmDialog';
import { PaginationBar } from './PaginationBar';
import { PeriodFilter } from './PeriodFilter';
import { SaleStatusBadge } from './SaleStatusBadge';

describe('ModalDialog', () => {
  it('draws nothing while closed', () => {
    render(<ModalDialog open={false} title="Edit">body</ModalDialog>);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes on a press on the dark layer, not on the dialog, and ignores Escape', () => {
    const onClose = vi.fn();
    render(
      <ModalDialog open onClose={onClose} title="Edit" footer={<button>Save</button>}>
        body
      </ModalDialog>,
    );
    fireEvent.pointerDown(screen.getByRole('dialog'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(screen.getByTestId('modal-layer'));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('heading', { name: 'Edit' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save' })).toBeInTheDocument();
  });
});

describe('DeleteConfirmDialog', () => {
  it('shows the default texts and closes after a successful delete', async () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn().mockResolvedValue(undefined);
    render(<DeleteConfirmDialog open onClose={onClose} onConfirm={onConfirm} />);
    expect(screen.getByRole('heading', { name: 'Delete item' })).toBeInTheDocument();
    expect(screen.getByText('This action cannot be undone. Are you sure you want to continue?')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('is busy while deleting: buttons disabled, layer inert; a failure leaves it open for a retry', async () => {
    let fail!: (e: Error) => void;
    const onConfirm = vi
      .fn()
      .mockImplementationOnce(() => new Promise((_, reject) => (fail = reject)))
      .mockResolvedValueOnce(undefined);
    const onClose = vi.fn();
    render(<DeleteConfirmDialog open onClose={onClose} onConfirm={onConfirm} title="Delete branch" message='Delete "Ikeja"?' />);

    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(screen.getByRole('button', { name: 'Deleting…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Cancel' })).toBeDisabled();
    fireEvent.pointerDown(screen.getByTestId('modal-layer'));
    expect(onClose).not.toHaveBeenCalled();

    fail(new Error('409'));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Delete' })).toBeEnabled());
    expect(screen.getByRole('button', { name: 'Cancel' })).toBeEnabled();
    expect(onClose).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(2);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('Cancel closes without deleting', async () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn();
    render(<DeleteConfirmDialog open onClose={onClose} onConfirm={onConfirm} />);
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});

describe('PaginationBar', () => {
  const renderBar = (meta: object, extra: object = {}) => {
    const onPageChange = vi.fn();
    const onLimitChange = vi.fn();
    render(<PaginationBar meta={meta} onPageChange={onPageChange} onLimitChange={onLimitChange} {...extra} />);
    return { onPageChange, onLimitChange };
  };

  it('page 7 of 20: numbers, range text and each button’s target page', async () => {
    const { onPageChange } = renderBar({ page: 7, lastPage: 20, limit: 10, total: 195 }, { itemWord: 'sales' });
    expect(screen.getByText('Showing 61–70 of 195 sales')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '7' })).toHaveAttribute('aria-current', 'page');
    expect(screen.getAllByText('…')).toHaveLength(2);
    for (const [name, page] of [['First page', 1], ['Prev', 6], ['8', 8], ['Next', 8], ['Last page', 20]] as const) {
      await userEvent.click(screen.getByRole('button', { name }));
      expect(onPageChange).toHaveBeenLastCalledWith(page);
    }
  });

  it('total 0 reads 0–0 of 0 and disables every move', () => {
    renderBar({ page: 1, lastPage: 1, limit: 20, total: 0 });
    expect(screen.getByText('Showing 0–0 of 0 items')).toBeInTheDocument();
    for (const name of ['First page', 'Prev', 'Next', 'Last page']) expect(screen.getByRole('button', { name })).toBeDisabled();
  });

  it('reports a chosen page size as a number', async () => {
    const { onLimitChange } = renderBar({ page: 1, lastPage: 3, limit: 20, total: 50 });
    expect(screen.getByRole('combobox')).toHaveValue('20');
    await userEvent.selectOptions(screen.getByRole('combobox'), '50');
    expect(onLimitChange).toHaveBeenCalledWith(50);
  });
});

describe('PeriodFilter', () => {
  it('reports {} once at first, then the month range of the chosen months', async () => {
    const onChange = vi.fn();
    render(<PeriodFilter onChange={onChange} />);
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange).toHaveBeenLastCalledWith({});

    await userEvent.selectOptions(screen.getByLabelText('Period'), 'Month Range');
    fireEvent.change(screen.getByLabelText('From'), { target: { value: '2024-02' } });
    expect(onChange).toHaveBeenLastCalledWith({});
    fireEvent.change(screen.getByLabelText('To'), { target: { value: '2024-02' } });
    expect(onChange).toHaveBeenLastCalledWith({ startDate: '2024-02-01', endDate: '2024-02-29' });

    await userEvent.selectOptions(screen.getByLabelText('Period'), 'All Time');
    expect(onChange).toHaveBeenLastCalledWith({});
    expect(screen.queryByLabelText('From')).toBeNull();
  });

  it('a specific date is both ends of the range', async () => {
    const onChange = vi.fn();
    render(<PeriodFilter onChange={onChange} />);
    await userEvent.selectOptions(screen.getByLabelText('Period'), 'Specific Date');
    fireEvent.change(screen.getByLabelText('Date'), { target: { value: '2024-05-17' } });
    expect(onChange).toHaveBeenLastCalledWith({ startDate: '2024-05-17', endDate: '2024-05-17' });
  });
});

describe('SaleStatusBadge', () => {
  it('reads "Completed" for a sale without status', () => {
    render(<SaleStatusBadge />);
    expect(screen.getByText('Completed')).toHaveClass('badge-success');
  });
});
