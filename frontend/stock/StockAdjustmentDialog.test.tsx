import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { signIn } from '../test/session';
import { StockAdjustmentDialog } from './StockAdjustmentDialog';
import type { StockItem } from './StockItem';
import { MILO, PEAK, stockService } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

function renderDialog(item: StockItem | null = MILO) {
  const onSaved = vi.fn();
  const onClose = vi.fn();
  const view = render(<StockAdjustmentDialog item={item} onClose={onClose} onSaved={onSaved} />);
  const dialog = () => within(screen.getByRole('dialog'));
  const rerender = (next: StockItem | null) => view.rerender(<StockAdjustmentDialog item={next} onClose={onClose} onSaved={onSaved} />);
  return { onSaved, onClose, dialog, rerender };
}

describe('StockAdjustmentDialog', { timeout: 20_000 }, () => {
  it.each([
    ['Increase', 'Quantity', '12', 'New stock will be: 42 pcs'],
    ['Decrease', 'Quantity', '50', 'New stock will be: 0 pcs'],
    ['Reset', 'New total quantity', '7', 'New stock will be: 7 pcs'],
  ])('previews %s of %s pieces on 30', async (type, label, qty, preview) => {
    const user = userEvent.setup();
    const { dialog } = renderDialog();
    expect(dialog().getByText('Adjust Stock — Milo 500g')).toBeInTheDocument();
    await user.click(dialog().getByRole('button', { name: type }));
    await user.clear(dialog().getByLabelText(label));
    await user.type(dialog().getByLabelText(label), qty);
    expect(dialog().getByText(preview)).toBeInTheDocument();
  });

  it('sends a picked reason with words typed after it, and notes only when given', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/adjust-stock', () => HttpResponse.json({ ok: true }) as Response);
    const user = userEvent.setup();
    const { dialog, onSaved, onClose, rerender } = renderDialog();
    await user.click(dialog().getByRole('button', { name: 'Decrease' }));
    await user.type(dialog().getByLabelText('Quantity'), '{backspace}3');
    await user.click(dialog().getByRole('button', { name: 'Damaged/Expired goods' }));
    await user.type(dialog().getByLabelText('Reason'), ' in the rain');
    await user.click(dialog().getByRole('button', { name: 'Apply Adjustment' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(onClose).toHaveBeenCalled();
    expect(toasts()).toContain('Stock adjusted.');

    rerender(null);
    rerender(PEAK);
    await user.type(dialog().getByLabelText('Quantity'), '{backspace}1');
    await user.type(dialog().getByLabelText('Reason'), 'Returned goods');
    await user.type(dialog().getByLabelText('Notes (optional)'), 'customer 42');
    await user.click(dialog().getByRole('button', { name: 'Apply Adjustment' }));
    await waitFor(() => expect(service.writes()).toHaveLength(2));

    expect(service.writes().map((w) => [w.path, w.body])).toEqual([
      ['/inventory/i-milo/adjust-stock', { adjustmentType: 'decrease', quantity: 3, reason: 'Damaged/Expired goods in the rain', recordedBy: 'user-owner-1' }],
      ['/inventory/i-peak/adjust-stock', { adjustmentType: 'increase', quantity: 1, reason: 'Returned goods', notes: 'customer 42', recordedBy: 'user-owner-1' }],
    ]);
  });

  it('opens for another item with increase, 0 and empty texts again', async () => {
    const user = userEvent.setup();
    const { dialog, rerender } = renderDialog();
    await user.click(dialog().getByRole('button', { name: 'Reset' }));
    await user.type(dialog().getByLabelText('New total quantity'), '5');
    await user.type(dialog().getByLabelText('Reason'), 'count');
    await user.type(dialog().getByLabelText('Notes (optional)'), 'x');
    rerender(PEAK);
    expect(dialog().getByText('Adjust Stock — Peak Milk')).toBeInTheDocument();
    expect(dialog().getByRole('button', { name: 'Increase' })).toHaveAttribute('aria-pressed', 'true');
    expect(dialog().getByLabelText('Quantity')).toHaveValue(0);
    expect(dialog().getByLabelText('Reason')).toHaveValue('');
    expect(dialog().getByLabelText('Notes (optional)')).toHaveValue('');
    expect(dialog().getByText('New stock will be: 12 pcs')).toBeInTheDocument();
  });

  it.each([['2.5'], ['-1'], ['']])('refuses a quantity of "%s" and sends nothing', async (qty) => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/adjust-stock', () => HttpResponse.json({ ok: true }) as Response);
    const user = userEvent.setup();
    const { dialog, onSaved } = renderDialog();
    await user.clear(dialog().getByLabelText('Quantity'));
    if (qty) await user.type(dialog().getByLabelText('Quantity'), qty);
    await user.type(dialog().getByLabelText('Reason'), 'Physical count correction');
    await user.click(dialog().getByRole('button', { name: 'Apply Adjustment' }));
    await new Promise((r) => setTimeout(r, 50));
    expect(service.writes()).toEqual([]);
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('asks for a reason when only blanks were typed', async () => {
    const user = userEvent.setup();
    const { dialog, onSaved } = renderDialog();
    await user.type(dialog().getByLabelText('Reason'), '   ');
    await user.click(dialog().getByRole('button', { name: 'Apply Adjustment' }));
    expect(toasts()).toContain('Please provide a reason.');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it.each([
    ['the service message', () => HttpResponse.json({ message: 'Item is archived' }, { status: 400 }) as Response, 'Item is archived'],
    ['the fixed sentence without one', () => new HttpResponse(null, { status: 500 }) as Response, 'Failed to adjust stock.'],
  ])('a refusal shows %s and keeps the dialog open', async (_name, answer, message) => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/adjust-stock', answer);
    const user = userEvent.setup();
    const { dialog, onSaved } = renderDialog();
    await user.type(dialog().getByLabelText('Reason'), 'Theft/Loss');
    await user.click(dialog().getByRole('button', { name: 'Apply Adjustment' }));
    await waitFor(() => expect(toasts()).toContain(message));
    expect(onSaved).not.toHaveBeenCalled();
    expect(dialog().getByLabelText('Reason')).toHaveValue('Theft/Loss');
    expect(dialog().getByRole('button', { name: 'Apply Adjustment' })).toBeEnabled();
  });
});
