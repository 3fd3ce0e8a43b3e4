import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { BarcodeManagementScreen } from './BarcodeManagementScreen';
import type { StockItem } from './StockItem';
import { MILO, PEAK, stockService } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const GENERATED: StockItem = { _id: 'i-gen', name: 'House Bread', category: 'c1', barcode: '2012345678903', barcodeSource: 'KUDIRO_GENERATED', totalQuantity: 8 };

const renderScreen = () => render(<BarcodeManagementScreen tabId="barcode_management" />);
const rowOf = (name: string) => within(screen.getByText(name).closest('tr') as HTMLElement);

async function openDialog(name: string, button: string) {
  const user = userEvent.setup();
  renderScreen();
  await screen.findByText(name);
  await user.click(rowOf(name).getByText(button));
  return user;
}

describe('BarcodeManagementScreen', { timeout: 20_000 }, () => {
  it('shows each item with its barcode, source and status; sends the chosen filters together', async () => {
    signIn();
    const service = stockService([MILO, PEAK, GENERATED]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Milo 500g');
    expect(rowOf('Milo 500g').getByText('Manufacturer')).toBeInTheDocument();
    expect(rowOf('Milo 500g').getByText('Added')).toHaveClass('badge-success');
    expect(rowOf('Peak Milk').getByText('Not Added')).toHaveClass('badge-warning');
    expect(rowOf('Peak Milk').getByText('Add Barcode')).toBeInTheDocument();
    expect(rowOf('Peak Milk').queryByText('Print Label')).not.toBeInTheDocument();
    expect(rowOf('House Bread').getByText('Kudiro Generated')).toBeInTheDocument();

    await user.selectOptions(screen.getByLabelText('Barcode status'), 'missing');
    await user.selectOptions(screen.getByLabelText('Barcode source'), 'MANUFACTURER');
    await waitFor(() => {
      const q = service.listRequests().at(-1)!.query;
      expect([q.get('barcodeStatus'), q.get('barcodeSource'), q.get('page')]).toEqual(['missing', 'MANUFACTURER', '1']);
    });
  });

  it('an emptied maker\'s code saves both fields as null', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id/barcode', () => HttpResponse.json({}));
    const user = await openDialog('Milo 500g', 'Edit Barcode');
    expect(screen.getByRole('button', { name: 'Use Existing Barcode' })).toHaveAttribute('aria-pressed', 'true');
    const field = screen.getByPlaceholderText('Scan or type barcode');
    expect(field).toHaveValue('5012345678900');
    await user.clear(field);
    await user.click(screen.getByText('Save Barcode'));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(service.writes()).toMatchObject([{ method: 'PATCH', path: '/inventory/i-milo/barcode', body: { barcode: null, barcodeSource: null } }]);
    expect(toasts()).toContain('Barcode saved.');
  });

  it('a typed code is saved as the maker\'s; switching to generate asks the service for one', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id/barcode', () => HttpResponse.json({}));
    service.onWrite('post', '/inventory/:id/barcode/generate', () => HttpResponse.json({}, { status: 201 }));
    const user = await openDialog('Peak Milk', 'Add Barcode');
    await user.type(screen.getByPlaceholderText('Scan or type barcode'), ' 6151234567892 ');
    await user.click(screen.getByText('Save Barcode'));
    await waitFor(() => expect(service.writes()).toHaveLength(1));
    expect(service.writes()[0].body).toEqual({ barcode: '6151234567892', barcodeSource: 'MANUFACTURER' });

    await user.click(rowOf('Milo 500g').getByText('Edit Barcode'));
    await user.click(screen.getByRole('button', { name: 'Generate Kudiro Barcode' }));
    expect(screen.getByText('A unique Kudiro barcode will be generated immediately when you save.')).toBeInTheDocument();
    await user.click(screen.getByText('Save Barcode'));
    await waitFor(() => expect(service.writes()).toHaveLength(2));
    expect(service.writes()[1]).toMatchObject({ method: 'POST', path: '/inventory/i-milo/barcode/generate' });
    expect(toasts()).toContain('Barcode generated.');
  });

  it('a generated code is locked: only "Remove Barcode"', async () => {
    signIn();
    const service = stockService([GENERATED]);
    service.onWrite('patch', '/inventory/:id/barcode', () => HttpResponse.json({}));
    const user = await openDialog('House Bread', 'Edit Barcode');
    const dialog = within(screen.getByRole('dialog'));
    expect(dialog.getByText('This item has a locked Kudiro-generated barcode. It cannot be edited, only removed.')).toBeInTheDocument();
    expect(dialog.queryByPlaceholderText('Scan or type barcode')).not.toBeInTheDocument();
    expect(dialog.queryByText('Save Barcode')).not.toBeInTheDocument();
    await user.click(dialog.getByText('Remove Barcode'));
    await waitFor(() => expect(toasts()).toContain('Barcode removed.'));
    expect(service.writes()[0].body).toEqual({ barcode: null, barcodeSource: null });
  });

  it('a duplicate code shows the service\'s message and the dialog keeps the text', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id/barcode', () =>
      HttpResponse.json({ message: 'Barcode 5012345678900 is already used by Milo 500g.' }, { status: 409 }),
    );
    const user = await openDialog('Peak Milk', 'Add Barcode');
    await user.type(screen.getByPlaceholderText('Scan or type barcode'), '5012345678900');
    await user.click(screen.getByText('Save Barcode'));
    await waitFor(() => expect(toasts()).toContain('Barcode 5012345678900 is already used by Milo 500g.'));
    expect(screen.getByPlaceholderText('Scan or type barcode')).toHaveValue('5012345678900');
  });

  it('without manage_inventory: "Print Label" only', async () => {
    signIn({ ...CASHIER, customPermissions: { view_inventory: true } });
    stockService([MILO, PEAK]);
    renderScreen();
    await screen.findByText('Milo 500g');
    expect(rowOf('Milo 500g').getByText('Print Label')).toBeInTheDocument();
    expect(screen.queryByText('Edit Barcode')).not.toBeInTheDocument();
    expect(screen.queryByText('Add Barcode')).not.toBeInTheDocument();
  });
});

describe('PrintLabelDialog copies', { timeout: 20_000 }, () => {
  beforeEach(() => {
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:label');
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  function labelService(answer: () => Response = () => new HttpResponse(new Uint8Array([37, 80, 68, 70]), { headers: { 'Content-Type': 'application/pdf' } })) {
    const asked: string[] = [];
    server.use(
      http.get(api('/inventory/:id/barcode/label.pdf'), ({ request }) => {
        asked.push(new URL(request.url).searchParams.get('copies') ?? '');
        return answer();
      }),
    );
    return asked;
  }

  it.each(['', '0', '101', '2.5', '-1'])('"%s" copies: the message and no request', async (typed) => {
    signIn();
    stockService();
    const asked = labelService();
    const user = await openDialog('Milo 500g', 'Print Label');
    const copies = screen.getByLabelText('Copies');
    expect(copies).toHaveValue(1);
    await user.clear(copies);
    if (typed) await user.type(copies, typed);
    await user.click(screen.getByText('Download PDF'));
    expect(await screen.findByText('Copies must be a whole number from 1 to 100.')).toBeInTheDocument();
    expect(asked).toEqual([]);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it.each(['1', '100'])('%s copies are fetched and the dialog closes', async (typed) => {
    signIn();
    stockService();
    const asked = labelService();
    const user = await openDialog('Milo 500g', 'Print Label');
    await user.clear(screen.getByLabelText('Copies'));
    await user.type(screen.getByLabelText('Copies'), typed);
    await user.click(screen.getByText('Download PDF'));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(asked).toEqual([typed]);
  });

  it('a failed download says so and stays open', async () => {
    signIn();
    stockService();
    labelService(() => HttpResponse.error() as Response);
    const user = await openDialog('Milo 500g', 'Print Label');
    await user.click(screen.getByText('Download PDF'));
    await waitFor(() => expect(toasts()).toContain('Failed to generate barcode label.'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });
});
