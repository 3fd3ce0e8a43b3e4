import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { ItemDetailScreen } from './ItemDetailScreen';
import type { StockAdjustment, StockItem } from './StockItem';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

const RICE: StockItem = {
  _id: 'i-rice',
  name: 'Mama Gold Rice 5kg',
  branchId: { _id: 'b1', branchName: 'Main Branch' },
  category: { _id: 'c1', name: 'Grains' },
  size: '5kg',
  barcode: '2001234567893',
  barcodeSource: 'KUDIRO_GENERATED',
  totalQuantity: 12,
  quantityInCarton: 0,
  itemsPerCarton: 4,
  buyingPricePerCarton: 30000,
  sellingPricePerCarton: 34000,
  quantityInPiece: 12,
  buyingPricePerPiece: 7500,
  sellingPricePerPiece: 8500,
  stats: { totalAdjustments: 3, totalIncreased: 20 },
};

const LOG: StockAdjustment[] = [
  { _id: 'a1', createdAt: '2026-12-01T09:30:00Z', adjustmentType: 'increase', previousQuantity: 0, updatedQuantity: 20, reason: 'New stock received', notes: 'from Dangote depot', updatedBy: { name: 'Ada Owner' } },
  { _id: 'a2', createdAt: '2026-12-02T10:00:00Z', adjustmentType: 'decrease', previousQuantity: 20, updatedQuantity: 12, reason: 'Theft/Loss' },
];

function answer(details: object | null, history: unknown = { data: LOG }) {
  server.use(
    http.get(api('/inventory/:id/details'), () => (details ? HttpResponse.json(details) : HttpResponse.json({ message: 'Not found' }, { status: 404 }))),
    http.get(api('/inventory/:id/history'), () => HttpResponse.json(history as object)),
  );
}

const renderDetail = (itemId = 'i-rice', itemName = 'Rice (tab)') =>
  render(<ItemDetailScreen tabId={`item_detail:${itemId}`} params={{ itemId, itemName }} />);

describe('ItemDetailScreen', () => {
  it('shows the item, its figures, its priced units and its log', async () => {
    signIn();
    answer({ data: RICE });
    renderDetail();
    expect(screen.getByText('Loading item…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Mama Gold Rice 5kg' })).toBeInTheDocument();
    expect(screen.getByText('Low Stock')).toHaveClass('badge-warning');
    for (const text of ['Category: Grains', 'Branch: Main Branch', 'Size: 5kg', 'Barcode: 2001234567893 (Kudiro Generated)']) {
      expect(screen.getByText(text)).toBeInTheDocument();
    }
    const figures = ['Total Stock', 'Total Adjustments', 'Total Increased', 'Total Decreased'].map(
      (label) => screen.getByText(label).nextElementSibling?.textContent,
    );
    expect(figures).toEqual(['12', '3', '20', '0']);

    const units = within(screen.getByRole('region', { name: 'Packaging & Pricing' })).getAllByRole('row').slice(1);
    expect(units.map((r) => [...r.querySelectorAll('td')].map((c) => c.textContent))).toEqual([
      ['Carton', '0', '₦30,000', '₦34,000'],
      ['Piece', '12', '₦7,500', '₦8,500'],
    ]);

    const log = within(screen.getByRole('region', { name: 'Stock Adjustment History' })).getAllByRole('row').slice(1);
    expect(log.map((r) => [...r.querySelectorAll('td')].slice(1).map((c) => c.textContent))).toEqual([
      ['Increase', '0', '20', 'New stock received — from Dangote depot', 'Ada Owner'],
      ['Decrease', '20', '12', 'Theft/Loss', '—'],
    ]);
  });

  it.each<[string, Partial<StockItem>, string[], string[]]>([
    ['an item with pieces only, no barcode, plain category text', { category: 'Snacks', branchId: 'b1', size: '', barcode: null, quantityInCarton: 0, buyingPricePerCarton: 0, sellingPricePerCarton: 0 },
      ['Category: Snacks', 'Barcode: Not set'], ['Branch:', 'Size:']],
    ['a barcode without source, no category', { category: null, barcodeSource: null }, ['Category: Uncategorized', 'Barcode: 2001234567893 (Manufacturer)'], []],
  ])('information line for %s', async (_name, over, present, absent) => {
    signIn();
    answer({ ...RICE, ...over }, []);
    renderDetail();
    await screen.findByText('No adjustments recorded for this item.');
    for (const text of present) expect(screen.getByText(text)).toBeInTheDocument();
    for (const text of absent) expect(screen.queryByText(new RegExp(`^${text}`))).not.toBeInTheDocument();
  });

  it('says so when the item cannot be loaded', async () => {
    signIn();
    answer(null);
    renderDetail();
    expect(await screen.findByText('Item not found.')).toBeInTheDocument();
    expect(toasts()).toContain('Failed to load item details.');
  });

  it('"Back" brings the open stock list forward instead of opening another', async () => {
    signIn();
    answer(RICE);
    useWorkspaceStore.getState().openTab('inventory_main');
    useWorkspaceStore.getState().openTab('item_detail:i-rice', { title: 'Rice', params: { itemId: 'i-rice' } });
    const user = userEvent.setup();
    renderDetail();
    await user.click(await screen.findByRole('button', { name: 'Back' }));
    const { openTabs, activeTabId } = useWorkspaceStore.getState();
    expect(activeTabId).toBe('inventory_main');
    expect(openTabs.filter((t) => t.id === 'inventory_main')).toHaveLength(1);
  });

  it('uses the tab\'s name when the item has none', async () => {
    signIn();
    answer({ ...RICE, name: '' });
    renderDetail();
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Rice (tab)' })).toBeInTheDocument());
  });
});
