import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { useMutationQueue } from '../core/offline/MutationQueue';
import { triggerRibbonAction, RibbonActions } from '../core/frame/ribbonActions';
import { useToastStore } from '../core/toast/ToastCenter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { StockListScreen } from './StockListScreen';
import { MILO, PEAK, offlineAnswer, stockService } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const renderList = () => render(<StockListScreen tabId="inventory_main" />);
const row = (name: string) => screen.getByText(name).closest('tr') as HTMLElement;

async function loaded() {
  await screen.findByText('Milo 500g');
}

describe('StockListScreen loading', { timeout: 20_000 }, () => {
  it('shows each item with its units, status, names of its references and paging', async () => {
    signIn();
    stockService();
    renderList();
    await loaded();
    const milo = within(row('Milo 500g'));
    expect(milo.getByText('Beverages • 5012345678900')).toBeInTheDocument();
    expect(milo.getByText('In Stock')).toBeInTheDocument();
    expect(milo.getByText('Main Branch')).toBeInTheDocument();
    const peak = within(row('Peak Milk'));
    expect(peak.getByText('Dairy')).toBeInTheDocument();
    expect(peak.getByText('Low Stock')).toBeInTheDocument();
    expect(peak.getByText('Annex')).toBeInTheDocument();
    expect(peak.getByRole('button', { name: 'Generate barcode' })).toBeInTheDocument();
    expect(screen.getByText('Showing 1–2 of 2 items')).toBeInTheDocument();
  });

  it('sends one request for page 1, 300 ms after the last letter typed', async () => {
    signIn();
    const service = stockService();
    const user = userEvent.setup();
    renderList();
    await loaded();
    const before = service.listRequests().length;
    let lastKey = 0;
    for (const letter of 'milo') {
      await user.type(screen.getByPlaceholderText('Search inventory…'), letter);
      lastKey = performance.now();
      await new Promise((r) => setTimeout(r, 60));
    }
    await waitFor(() => expect(service.listRequests().length).toBe(before + 1));
    const waited = performance.now() - lastKey;
    const request = service.listRequests().at(-1)!;
    expect(request.query.get('search')).toBe('milo');
    expect(request.query.get('page')).toBe('1');
    expect(waited).toBeGreaterThanOrEqual(250);
    await new Promise((r) => setTimeout(r, 400));
    expect(service.listRequests().length).toBe(before + 1);
  });

  it('leaves unset filters out and sends chosen ones', async () => {
    signIn();
    const service = stockService();
    const user = userEvent.setup();
    renderList();
    await loaded();
    expect([...service.listRequests()[0].query.keys()].sort()).toEqual(['limit', 'page']);
    await user.selectOptions(screen.getByLabelText('Branch'), 'b2');
    await user.selectOptions(screen.getByLabelText('Category'), 'c2');
    await waitFor(() => {
      const q = service.listRequests().at(-1)!.query;
      expect([q.get('branchId'), q.get('category'), q.get('page')]).toEqual(['b2', 'c2', '1']);
    });
  });

  it('offline, shows the page last loaded for the same filters with the offline strip and no error of its own', async () => {
    signIn();
    stockService();
    const first = renderList();
    await loaded();
    first.unmount();

    server.use(http.get(api('/inventory'), offlineAnswer));
    renderList();
    expect(await screen.findByText("Offline — showing last-loaded data. Changes will sync automatically once you're back online.")).toBeInTheDocument();
    expect(screen.getByText('Milo 500g')).toBeInTheDocument();
    expect(screen.getByText('Showing 1–2 of 2 items')).toBeInTheDocument();
    expect(toasts()).not.toContain('Failed to load inventory.');
  });

  it.each([
    ['offline with nothing cached', offlineAnswer],
    ['a refusal from the service', () => HttpResponse.json({ message: 'boom' }, { status: 500 }) as Response],
  ])('%s says "Failed to load inventory."', async (_name, answer) => {
    signIn();
    stockService();
    server.use(http.get(api('/inventory'), answer));
    renderList();
    await waitFor(() => expect(toasts()).toContain('Failed to load inventory.'));
    expect(screen.queryByText(/Offline — showing/)).not.toBeInTheDocument();
  });
  it('while the next page loads shows only "Loading…", then that page\'s rows, whose actions act on their own items', async () => {
    signIn();
    stockService();
    const semovita = { ...MILO, _id: 'i-semovita', name: 'Golden Penny Semovita', barcode: '5012345678917' };
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    server.use(
      http.get(api('/inventory'), async ({ request }) => {
        const page = Number(new URL(request.url).searchParams.get('page'));
        if (page === 1) return HttpResponse.json({ data: [MILO, PEAK], meta: { total: 21, page: 1, lastPage: 2, limit: 20 } });
        await held;
        return HttpResponse.json({ data: [semovita], meta: { total: 21, page: 2, lastPage: 2, limit: 20 } });
      }),
    );
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(screen.getByRole('button', { name: 'Next' }));
    await screen.findByText('Loading…');
    expect(screen.queryAllByRole('row')).toEqual([]);
    expect(screen.queryByRole('button', { name: 'Edit' })).not.toBeInTheDocument();

    release();
    await screen.findByText('Golden Penny Semovita');
    expect(screen.queryByText('Loading…')).not.toBeInTheDocument();
    expect(screen.queryByText('Milo 500g')).not.toBeInTheDocument();
    expect(screen.queryByText('Peak Milk')).not.toBeInTheDocument();
    await user.click(within(row('Golden Penny Semovita')).getByRole('button', { name: 'Edit' }));
    expect(screen.getByLabelText('Product Name')).toHaveValue('Golden Penny Semovita');
  });
});

describe('StockListScreen access', () => {
  it('is read-only without manage_inventory: only View, no add, no barcode link, ribbon does nothing', async () => {
    signIn({ ...CASHIER, customPermissions: { view_inventory: true } });
    stockService();
    renderList();
    await loaded();
    expect(screen.queryByRole('button', { name: '+ Add Item' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Generate barcode' })).not.toBeInTheDocument();
    const actions = within(row('Milo 500g')).getAllByRole('button').map((b) => b.textContent);
    expect(actions).toEqual(['View']);
    triggerRibbonAction(RibbonActions.addStockItem);
    expect(screen.queryByText('Add New Item')).not.toBeInTheDocument();
  });

  it('opens the add form from the ribbon for a manager', async () => {
    signIn();
    stockService();
    renderList();
    await loaded();
    expect(triggerRibbonAction(RibbonActions.addStockItem)).toBe(true);
    expect(await screen.findByText('Add New Item')).toBeInTheDocument();
  });

  it('"View" opens the item tab with its id and name', async () => {
    signIn();
    stockService();
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(within(row('Milo 500g')).getByRole('button', { name: 'View' }));
    const { openTabs, activeTabId } = useWorkspaceStore.getState();
    expect(activeTabId).toBe('item_detail:i-milo');
    expect(openTabs.at(-1)).toEqual({ id: 'item_detail:i-milo', title: 'Milo 500g', params: { itemId: 'i-milo', itemName: 'Milo 500g' } });
  });
});

describe('StockListScreen writes', { timeout: 20_000 }, () => {
  it('queues an item created offline and shows it first, marked "Pending Sync", also under another filter', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory', offlineAnswer);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(screen.getByRole('button', { name: '+ Add Item' }));
    const dialog = within(screen.getByRole('dialog'));
    await user.type(dialog.getByLabelText('Product Name'), 'Indomie Chicken');
    await user.selectOptions(dialog.getByLabelText('Branch'), 'b1');
    await user.selectOptions(dialog.getByLabelText('Category'), 'c2');
    await user.click(dialog.getByLabelText('Has Cartons'));
    await user.type(dialog.getByLabelText('Qty in Cartons'), '2');
    await user.type(dialog.getByLabelText('Items per Carton'), '{backspace}24');
    await user.type(dialog.getByLabelText('Loose Pieces'), '6');
    await user.type(dialog.getByLabelText('Buy Price / Piece (₦)'), '150');
    await user.type(dialog.getByLabelText('Sell Price / Piece (₦)'), '200');
    expect(dialog.getByText('54 Pieces')).toBeInTheDocument();
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));

    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    const rows = screen.getAllByRole('row').slice(1);
    expect(within(rows[0]).getByText('Indomie Chicken')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Pending Sync')).toBeInTheDocument();
    expect(rows[0]).toHaveStyle({ opacity: '0.7' });
    expect(within(rows[0]).getByText('Dairy')).toBeInTheDocument();
    expect(toasts()).not.toContain('Item created.');
    const [queued] = useMutationQueue.getState().mutations;
    expect(queued).toMatchObject({ feature: 'inventory', operation: 'create', method: 'POST', path: '/inventory' });
    expect(queued.payload).toMatchObject({ name: 'Indomie Chicken', totalQuantity: 54, quantityInCarton: 2, itemsPerCarton: 24 });
    expect(queued.displaySnapshot._id).toMatch(/^offline-item-\d+$/);

    await user.selectOptions(screen.getByLabelText('Category'), 'c1');
    await waitFor(() => expect(service.listRequests().at(-1)!.query.get('category')).toBe('c1'));
    expect(await screen.findByText('Indomie Chicken')).toBeInTheDocument();
  });

  it('shows an item edited offline with its new values and an item deleted offline not at all', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id', offlineAnswer);
    service.onWrite('delete', '/inventory/:id', offlineAnswer);
    const user = userEvent.setup();
    renderList();
    await loaded();

    await user.click(within(row('Milo 500g')).getByRole('button', { name: 'Edit' }));
    const dialog = within(screen.getByRole('dialog'));
    expect(dialog.getByText('Edit Item')).toBeInTheDocument();
    await user.clear(dialog.getByLabelText('Product Name'));
    await user.type(dialog.getByLabelText('Product Name'), 'Milo 1kg');
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));
    const edited = await screen.findByText('Milo 1kg');
    expect(within(edited.closest('tr')!).getByText('Pending Sync')).toBeInTheDocument();

    await user.click(within(row('Peak Milk')).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Delete "Peak Milk"? This cannot be undone.')).toBeInTheDocument();
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByText('Peak Milk')).not.toBeInTheDocument());

    expect(useMutationQueue.getState().mutations.map((m) => [m.operation, m.method, m.path, m.entityId])).toEqual([
      ['update', 'PATCH', '/inventory/i-milo', 'i-milo'],
      ['delete', 'DELETE', '/inventory/i-peak', 'i-peak'],
    ]);
    expect(toasts()).not.toContain('Item updated.');
    expect(toasts()).not.toContain('Item deleted.');
  });

  it('shows an item adjusted offline with the previewed total', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/adjust-stock', offlineAnswer);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(within(row('Milo 500g')).getByRole('button', { name: 'Adjust Stock' }));
    const dialog = within(screen.getByRole('dialog'));
    await user.clear(dialog.getByLabelText('Quantity'));
    await user.type(dialog.getByLabelText('Quantity'), '12');
    await user.click(dialog.getByRole('button', { name: 'New stock received' }));
    await user.click(dialog.getByRole('button', { name: 'Apply Adjustment' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    const milo = within(row('Milo 500g'));
    expect(milo.getByText('42')).toBeInTheDocument();
    expect(milo.getByText('Pending Sync')).toBeInTheDocument();
    expect(useMutationQueue.getState().mutations[0]).toMatchObject({
      operation: 'adjustStock',
      path: '/inventory/i-milo/adjust-stock',
      payload: { adjustmentType: 'increase', quantity: 12, reason: 'New stock received' },
    });
  });

  it('a refused delete shows the service message and keeps the confirmation open', async () => {
    signIn();
    const service = stockService();
    service.onWrite('delete', '/inventory/:id', () => HttpResponse.json({ message: 'Item has sales' }, { status: 409 }) as Response);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(within(row('Milo 500g')).getByRole('button', { name: 'Delete' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toasts().filter((t) => t === 'Item has sales')).toHaveLength(2));
    expect(screen.getByText('Delete "Milo 500g"? This cannot be undone.')).toBeInTheDocument();
    expect(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' })).toBeEnabled();
    expect(useMutationQueue.getState().mutations).toEqual([]);
  });

  it('saving in generate mode online opens the notice with the service\'s barcode', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory', () =>
      HttpResponse.json({ data: { ...PEAK, _id: 'i-new', name: 'Garri 1kg', barcode: '2001234567893', barcodeSource: 'KUDIRO_GENERATED' } }, { status: 201 }) as Response,
    );
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(screen.getByRole('button', { name: '+ Add Item' }));
    const dialog = within(screen.getByRole('dialog'));
    await user.type(dialog.getByLabelText('Product Name'), 'Garri 1kg');
    await user.selectOptions(dialog.getByLabelText('Branch'), 'b2');
    await user.selectOptions(dialog.getByLabelText('Category'), 'c1');
    await user.click(dialog.getByRole('button', { name: 'Generate Kudiro Barcode' }));
    await user.type(dialog.getByLabelText('Loose Pieces'), '10');
    await user.type(dialog.getByLabelText('Buy Price / Piece (₦)'), '900');
    await user.type(dialog.getByLabelText('Sell Price / Piece (₦)'), '1100');
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));

    expect(await screen.findByText('Barcode Generated')).toBeInTheDocument();
    expect(screen.getByTestId('generated-barcode')).toHaveTextContent('2001234567893');
    expect(toasts()).toContain('Item created.');
    expect(service.writes()[0].body).toMatchObject({ branchId: 'b2', barcode: null, barcodeSource: 'KUDIRO_GENERATED', totalQuantity: 10 });
  });

  it('saving in generate mode offline queues the item and opens no notice', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory', offlineAnswer);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(screen.getByRole('button', { name: '+ Add Item' }));
    const dialog = within(screen.getByRole('dialog'));
    await user.type(dialog.getByLabelText('Product Name'), 'Garri 1kg');
    await user.selectOptions(dialog.getByLabelText('Branch'), 'b1');
    await user.selectOptions(dialog.getByLabelText('Category'), 'c1');
    await user.click(dialog.getByRole('button', { name: 'Generate Kudiro Barcode' }));
    for (const label of ['Loose Pieces', 'Buy Price / Piece (₦)', 'Sell Price / Piece (₦)']) await user.type(dialog.getByLabelText(label), '1');
    await user.click(dialog.getByRole('button', { name: 'Save Item' }));
    await screen.findByText('Garri 1kg');
    expect(screen.queryByText('Barcode Generated')).not.toBeInTheDocument();
    expect(useMutationQueue.getState().mutations).toHaveLength(1);
  });

  it.each([
    ['success', () => HttpResponse.json({ ok: true }) as Response, 'Barcode generated.'],
    ['refusal with a message', () => HttpResponse.json({ message: 'Barcode clash' }, { status: 409 }) as Response, 'Barcode clash'],
    ['offline (never queued)', offlineAnswer, 'Failed to generate barcode.'],
  ])('"Generate barcode" from a row: %s', async (_name, answer, message) => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/barcode/generate', answer);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(within(row('Peak Milk')).getByRole('button', { name: 'Generate barcode' }));
    await waitFor(() => expect(toasts()).toContain(message));
    expect(service.writes().map((w) => w.path)).toEqual(['/inventory/i-peak/barcode/generate']);
    expect(useMutationQueue.getState().mutations).toEqual([]);
  });

  it('a row\'s action after a new search reloads the page of that search', async () => {
    signIn();
    const service = stockService();
    service.onWrite('post', '/inventory/:id/barcode/generate', () => HttpResponse.json({ ok: true }) as Response);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.type(screen.getByPlaceholderText('Search inventory…'), 'peak');
    await waitFor(() => expect(screen.queryByText('Milo 500g')).not.toBeInTheDocument());
    const before = service.listRequests().length;
    await user.click(within(row('Peak Milk')).getByRole('button', { name: 'Generate barcode' }));
    await waitFor(() => expect(service.listRequests().length).toBe(before + 1));
    expect(service.listRequests().at(-1)!.query.get('search')).toBe('peak');
    expect(screen.getByText('Peak Milk')).toBeInTheDocument();
  });

  it('keeps the form open with its input when the service refuses the save', async () => {
    signIn();
    const service = stockService();
    service.onWrite('patch', '/inventory/:id', () => HttpResponse.json({ message: ['barcode already used', 'name too long'] }, { status: 409 }) as Response);
    const user = userEvent.setup();
    renderList();
    await loaded();
    await user.click(within(row('Milo 500g')).getByRole('button', { name: 'Edit' }));
    await user.click(screen.getByRole('button', { name: 'Save Item' }));
    await waitFor(() => expect(toasts()).toContain('barcode already used, name too long'));
    expect(screen.getByText('Edit Item')).toBeInTheDocument();
    expect(screen.getByLabelText('Product Name')).toHaveValue('Milo 500g');
    expect(screen.getByRole('button', { name: 'Save Item' })).toBeEnabled();
  });
});

