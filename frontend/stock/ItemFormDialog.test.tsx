import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { signIn } from '../test/session';
import { ItemFormDialog } from './ItemFormDialog';
import type { StockItem } from './StockItem';
import { BRANCHES, CATEGORIES, MILO, stockService } from './testFixtures';

function renderForm(editing: StockItem | null = null) {
  const onSaved = vi.fn();
  const onClose = vi.fn();
  render(<ItemFormDialog open editing={editing} branches={BRANCHES} categories={CATEGORIES} onClose={onClose} onSaved={onSaved} />);
  return { onSaved, onClose, dialog: within(screen.getByRole('dialog')) };
}

type Dialog = ReturnType<typeof renderForm>['dialog'];

async function fillGeneral(user: ReturnType<typeof userEvent.setup>, dialog: Dialog) {
  await user.type(dialog.getByLabelText('Product Name'), 'Golden Penny Spaghetti');
  await user.selectOptions(dialog.getByLabelText('Branch'), 'b1');
  await user.selectOptions(dialog.getByLabelText('Category'), 'c1');
}

describe('ItemFormDialog', { timeout: 20_000 }, () => {
  it('proposes piece prices from a new item\'s unit prices until a piece price is typed', async () => {
    const user = userEvent.setup();
    const { dialog } = renderForm();
    await user.click(dialog.getByLabelText('Has Cartons'));
    await user.type(dialog.getByLabelText('Items per Carton'), '{backspace}24');
    await user.type(dialog.getByLabelText('Sell Price / Carton'), '2400');
    expect(dialog.getByLabelText('Sell Price / Piece (₦)')).toHaveValue(100);
    await user.type(dialog.getByLabelText('Buy Price / Carton'), '1000');
    expect(dialog.getByLabelText('Buy Price / Piece (₦)')).toHaveValue(41.67);
    expect(dialog.getByLabelText('Sell Price / Piece (₦)')).toHaveValue(100);

    // Items per unit alone recomputes nothing; the next price change does.
    await user.clear(dialog.getByLabelText('Items per Carton'));
    await user.type(dialog.getByLabelText('Items per Carton'), '3');
    expect(dialog.getByLabelText('Sell Price / Piece (₦)')).toHaveValue(100);

    await user.clear(dialog.getByLabelText('Sell Price / Piece (₦)'));
    await user.type(dialog.getByLabelText('Sell Price / Piece (₦)'), '90');
    await user.type(dialog.getByLabelText('Sell Price / Carton'), '0');
    expect(dialog.getByLabelText('Sell Price / Piece (₦)')).toHaveValue(90);
    expect(dialog.getByLabelText('Buy Price / Piece (₦)')).toHaveValue(41.67);
  });

  it('never proposes piece prices in the edit form', async () => {
    const user = userEvent.setup();
    const { dialog } = renderForm(MILO);
    expect(dialog.getByLabelText('Has Cartons')).toBeChecked();
    await user.clear(dialog.getByLabelText('Sell Price / Carton'));
    await user.type(dialog.getByLabelText('Sell Price / Carton'), '48000');
    expect(dialog.getByLabelText('Sell Price / Piece (₦)')).toHaveValue(1000);
  });

  it('shows the live total and labels of ticked units only, and keeps the box out of the count', async () => {
    const user = userEvent.setup();
    const { dialog } = renderForm();
    expect(dialog.queryByLabelText('Qty in Rolls')).not.toBeInTheDocument();
    await user.click(dialog.getByLabelText('Has Rolls'));
    await user.type(dialog.getByLabelText('Qty in Rolls'), '5');
    await user.type(dialog.getByLabelText('Items per Roll'), '{backspace}10');
    await user.click(dialog.getByLabelText('Has Boxes (pricing only — no separate stock count)'));
    expect(dialog.queryByLabelText(/^Qty in Box/)).not.toBeInTheDocument();
    expect(dialog.getByLabelText('Items per Box')).toHaveAttribute('title', 'Items per Box');
    expect(dialog.getByLabelText('Sell Price / Roll')).toHaveAttribute('title', 'Sell Price per Roll');
    await user.type(dialog.getByLabelText('Loose Pieces'), '3');
    expect(dialog.getByText('53 Pieces')).toBeInTheDocument();
    await user.click(dialog.getByLabelText('Has Rolls'));
    expect(dialog.getByText('3 Pieces')).toBeInTheDocument();
  });

  it.each([
    ['a loose-piece count of 2.5', 'Loose Pieces', '2.5'],
    ['a piece price with three decimals', 'Sell Price / Piece (₦)', '1.005'],
  ])('refuses %s and sends nothing', async (_name, label, value) => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory', () => HttpResponse.json({ _id: 'x' }) as Response);
    const user = userEvent.setup();
    const { dialog, onSaved } = renderForm();
    await fillGeneral(user, dialog);
    for (const field of ['Loose Pieces', 'Buy Price / Piece (₦)', 'Sell Price / Piece (₦)']) await user.type(dialog.getByLabelText(field), '1');
    await user.clear(dialog.getByLabelText(label));
    await user.type(dialog.getByLabelText(label), value);
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));
    await new Promise((r) => setTimeout(r, 50));
    expect(service.writes()).toEqual([]);
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('accepts 0 loose pieces with carton stock and a proposed price of 333.33', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory', () => HttpResponse.json({ data: { _id: 'i-9', name: 'Spaghetti' } }, { status: 201 }) as Response);
    const user = userEvent.setup();
    const { dialog, onSaved } = renderForm();
    await fillGeneral(user, dialog);
    await user.click(dialog.getByLabelText('Has Cartons'));
    await user.type(dialog.getByLabelText('Qty in Cartons'), '4');
    await user.type(dialog.getByLabelText('Items per Carton'), '{backspace}3');
    await user.type(dialog.getByLabelText('Sell Price / Carton'), '1000');
    await user.type(dialog.getByLabelText('Buy Price / Carton'), '900');
    await user.type(dialog.getByLabelText('Loose Pieces'), '0');
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalledWith(null));
    expect(service.writes()[0].body).toMatchObject({
      quantityInPiece: 0,
      totalQuantity: 12,
      sellingPricePerPiece: 333.33,
      buyingPricePerPiece: 300,
      barcode: null,
      barcodeSource: null,
    });
  });

  it('saves an unchanged edit of an item without loose pieces, leaving its stock counts to the service', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id', () => HttpResponse.json({ data: MILO }) as Response);
    const user = userEvent.setup();
    const cartonsOnly: StockItem = { ...MILO, quantityInPiece: 0, totalQuantity: 24, quantityInRoll: 0, sellingPricePerRoll: 500 };
    const { dialog, onSaved } = renderForm(cartonsOnly);
    expect(dialog.getByLabelText('Has Rolls')).not.toBeChecked();
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(service.writes()[0]).toMatchObject({
      method: 'PATCH',
      path: '/inventory/i-milo',
      body: { itemsPerRoll: 1, sellingPricePerRoll: 0, barcode: '5012345678900', barcodeSource: 'MANUFACTURER' },
    });
    // Counts sent as loaded would undo the sales booked since the form opened.
    for (const count of ['totalQuantity', 'quantityInCarton', 'quantityInRoll', 'quantityInPiece'])
      expect(service.writes()[0].body).not.toHaveProperty(count);
  });

  it.each([
    ['without a barcode yet', null, 'A unique Kudiro barcode will be generated automatically once you save this product. You\'ll be able to print the label right after.'],
    ['with one already', '2001234567893', 'Kudiro barcode already generated: 2001234567893'],
  ])('generate mode %s shows its note', async (_name, barcode, note) => {
    const user = userEvent.setup();
    const { dialog } = renderForm(barcode ? { ...MILO, barcode, barcodeSource: 'KUDIRO_GENERATED' } : null);
    if (!barcode) await user.click(dialog.getByRole('button', { name: 'Generate Kudiro Barcode' }));
    expect(dialog.getByRole('button', { name: 'Generate Kudiro Barcode' })).toHaveAttribute('aria-pressed', 'true');
    expect(dialog.getByText(note)).toBeInTheDocument();
  });
});
