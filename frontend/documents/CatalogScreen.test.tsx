import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { OWNER, signIn } from '../test/session';
import { CatalogScreen } from './CatalogScreen';
import type { CatalogItem } from './catalogItems';

const toasts = (type: 'success' | 'error') => useToastStore.getState().toasts.filter((t) => t.type === type).map((t) => t.message);

function serveCatalog(items: CatalogItem[]) {
  const writes: Array<{ method: string; path: string; body: unknown }> = [];
  server.use(
    http.get(api('/catalog'), () => HttpResponse.json({ data: items })),
    http.all(api('/catalog*'), async ({ request }) => {
      const path = new URL(request.url).pathname.replace(/^.*\/api\/v1/, '');
      const body = request.method === 'DELETE' ? null : await request.json();
      writes.push({ method: request.method, path, body });
      if ((body as { name?: string } | null)?.name === 'Refused') return HttpResponse.json({ message: ['price must not be less than 0'] }, { status: 400 });
      return HttpResponse.json({ data: body ?? {} });
    }),
  );
  return writes;
}

const many = (n: number, type = 'product'): CatalogItem[] =>
  Array.from({ length: n }, (_, i) => ({ _id: `${type}-${i}`, name: `${type} ${i}`, type, price: i * 100 }));

describe('CatalogScreen', () => {
  it('pages the whole catalog on the client and goes back to page 1 on a new filter', async () => {
    signIn();
    serveCatalog([...many(45), ...many(3, 'service')]);
    const user = userEvent.setup();
    render(<CatalogScreen tabId="catalog_management" />);
    expect(await screen.findByText('product 0')).toBeInTheDocument();
    expect(screen.getAllByRole('row')).toHaveLength(21);
    await user.click(screen.getByRole('button', { name: '3' }));
    expect(screen.getByText('product 40')).toBeInTheDocument();
    await user.selectOptions(screen.getByLabelText('Type'), 'service');
    expect(screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell')[0].textContent)).toEqual(['service 0', 'service 1', 'service 2']);
    await user.type(screen.getByPlaceholderText('Search catalog…'), 'nothing like it');
    expect(screen.getByText('No catalog items found. Add one!')).toBeInTheDocument();
  });

  it('adds an entry with a price of 0 and reloads', async () => {
    signIn();
    const writes = serveCatalog([]);
    const user = userEvent.setup();
    render(<CatalogScreen tabId="catalog_management" />);
    await user.click(await screen.findByRole('button', { name: '+ Add Item' }));
    const dialog = screen.getByRole('dialog');
    await user.type(within(dialog).getByLabelText('Name'), 'Logo design');
    await user.click(within(dialog).getByRole('button', { name: 'Service' }));
    await user.type(within(dialog).getByLabelText('Price'), '0');
    await user.clear(within(dialog).getByLabelText('Currency'));
    await user.type(within(dialog).getByLabelText('Currency'), 'usd');
    await user.click(within(dialog).getByRole('button', { name: 'Save Item' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(writes[0]).toEqual({
      method: 'POST',
      path: '/catalog',
      body: { name: 'Logo design', description: '', price: 0, type: 'service', unit: '', currency: 'USD' },
    });
    expect(toasts('success')).toContain('Catalog item created.');
  });

  it("keeps the form open with the service's message when a save is refused", async () => {
    signIn();
    serveCatalog([{ _id: 'x', name: 'Kaftan', price: 10 }]);
    const user = userEvent.setup();
    render(<CatalogScreen tabId="catalog_management" />);
    await user.click(await screen.findByRole('button', { name: 'Edit' }));
    const name = within(screen.getByRole('dialog')).getByLabelText('Name');
    await user.clear(name);
    await user.type(name, 'Refused');
    await user.click(screen.getByRole('button', { name: 'Save Item' }));
    await waitFor(() => expect(toasts('error')).toContain('price must not be less than 0'));
    expect(screen.getByRole('dialog')).toHaveTextContent('Edit Catalog Item');
    expect(screen.getByLabelText('Name')).toHaveValue('Refused');
  });

  it('offers no changes to a user who may only read it', async () => {
    signIn({ ...OWNER, role: 'SHOP_ATTENDANT', customPermissions: { manage_fashion_designs: true } });
    serveCatalog([{ _id: 'x', name: 'Kaftan', price: 10, currency: 'USD' }]);
    render(<CatalogScreen tabId="fashion_designs" />);
    expect(await screen.findByText('Kaftan')).toBeInTheDocument();
    expect(screen.getByText('USD 10')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '+ Add Item' })).not.toBeInTheDocument();
    expect(screen.queryByRole('columnheader', { name: 'Actions' })).not.toBeInTheDocument();
  });

  it('deletes after confirmation', async () => {
    signIn();
    const writes = serveCatalog([{ _id: 'x1', name: 'Kaftan', price: 10 }]);
    const user = userEvent.setup();
    render(<CatalogScreen tabId="catalog_management" />);
    await user.click(await screen.findByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Delete "Kaftan"? This cannot be undone.')).toBeInTheDocument();
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: /Delete/ }));
    await waitFor(() => expect(writes).toEqual([{ method: 'DELETE', path: '/catalog/x1', body: null }]));
  });
});
