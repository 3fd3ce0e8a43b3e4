import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { CASHIER, signIn } from '../test/session';
import { CategoriesScreen } from './CategoriesScreen';
import type { BusinessCategory } from './StockItem';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

const numbered = (n: number): BusinessCategory[] =>
  Array.from({ length: n }, (_, i) => ({ _id: `c${i}`, name: `Cat ${String(i).padStart(2, '0')}`, description: '' }));

/** A paged category service that searches names as the real one does; records every request. */
function categoryService(initial: BusinessCategory[]) {
  let rows = [...initial];
  const lists: URLSearchParams[] = [];
  const writes: { method: string; path: string; body: unknown }[] = [];
  server.use(
    http.get(api('/categories/business'), ({ request }) => {
      const q = new URL(request.url).searchParams;
      lists.push(q);
      const search = (q.get('search') ?? '').toLowerCase();
      const page = Number(q.get('page'));
      const limit = Number(q.get('limit'));
      const matching = rows.filter((c) => c.name.toLowerCase().includes(search));
      return HttpResponse.json({
        data: matching.slice((page - 1) * limit, page * limit),
        meta: { total: matching.length, page, limit, lastPage: Math.max(1, Math.ceil(matching.length / limit)) },
      });
    }),
    http.post(api('/categories/business'), async ({ request }) => {
      const body = (await request.json()) as BusinessCategory;
      writes.push({ method: 'POST', path: '', body });
      if (rows.some((c) => c.name.toLowerCase() === body.name.toLowerCase()))
        return HttpResponse.json({ message: `A category named "${body.name}" already exists.` }, { status: 409 });
      rows.push({ ...body, _id: `new-${rows.length}` });
      return HttpResponse.json(body, { status: 201 });
    }),
    http.put(api('/categories/business/:id'), async ({ request, params }) => {
      const body = (await request.json()) as BusinessCategory;
      writes.push({ method: 'PUT', path: String(params.id), body });
      rows = rows.map((c) => (c._id === params.id ? { ...c, ...body } : c));
      return HttpResponse.json(body);
    }),
    http.delete(api('/categories/business/:id'), ({ params }) => {
      writes.push({ method: 'DELETE', path: String(params.id), body: undefined });
      rows = rows.filter((c) => c._id !== params.id);
      return HttpResponse.json({ message: 'Category deleted.' });
    }),
  );
  return { lists, writes };
}

const renderScreen = () => render(<CategoriesScreen tabId="category_management" />);
const rowOf = (name: string) => screen.getByText(name).closest('tr') as HTMLElement;

describe('CategoriesScreen', { timeout: 20_000 }, () => {
  it('finds a category of page 2 by a search sent to the service; rows and pager count the matches', async () => {
    signIn();
    const service = categoryService([...numbered(44), { _id: 'z', name: 'Zobo Drinks', description: 'Hibiscus' }]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Cat 00');
    expect(screen.getByText('Showing 1–20 of 45 categories')).toBeInTheDocument();
    await user.type(screen.getByPlaceholderText('Search categories…'), 'zobo');
    await screen.findByText('Zobo Drinks');
    expect(screen.queryByText('Cat 00')).not.toBeInTheDocument();
    expect(screen.getByText('Showing 1–1 of 1 categories')).toBeInTheDocument();
    expect(Object.fromEntries(service.lists.at(-1)!)).toEqual({ page: '1', limit: '20', search: 'zobo' });
  });

  it('shows Active for a category without isActive and Inactive when it is false', async () => {
    signIn();
    categoryService([
      { _id: 'a', name: 'Drinks' },
      { _id: 'b', name: 'Hampers', isActive: false, description: 'Seasonal' },
    ]);
    renderScreen();
    await screen.findByText('Drinks');
    expect(within(rowOf('Drinks')).getByText('Active')).toBeInTheDocument();
    expect(within(rowOf('Drinks')).getByText('—')).toBeInTheDocument();
    expect(within(rowOf('Hampers')).getByText('Inactive')).toHaveClass('badge-warning');
  });

  it('creates an active category without offering the Active box, and edits one with it', async () => {
    signIn();
    const service = categoryService([{ _id: 'a', name: 'Drinks' }]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Drinks');
    await user.click(screen.getByText('+ Add Category'));
    expect(screen.getByText('Add New Category')).toBeInTheDocument();
    expect(screen.queryByLabelText('Active')).not.toBeInTheDocument();
    await user.type(screen.getByLabelText('Category Name'), 'Snacks');
    await user.type(screen.getByLabelText('Description (optional)'), 'Chips');
    await user.click(screen.getByText('Save Category'));
    await screen.findByText('Snacks');
    expect(service.writes[0]).toEqual({ method: 'POST', path: '', body: { name: 'Snacks', description: 'Chips', isActive: true } });
    expect(toasts()).toContain('Category created.');

    await user.click(within(rowOf('Drinks')).getByText('Edit'));
    expect(screen.getByText('Edit Category')).toBeInTheDocument();
    expect(screen.getByLabelText('Active')).toBeChecked();
    await user.click(screen.getByLabelText('Active'));
    await user.click(screen.getByText('Save Category'));
    await waitFor(() => expect(within(rowOf('Drinks')).getByText('Inactive')).toBeInTheDocument());
    expect(service.writes[1]).toEqual({ method: 'PUT', path: 'a', body: { name: 'Drinks', description: '', isActive: false } });
    expect(toasts()).toContain('Category updated.');
  });

  it('a duplicate name shows the service message and the dialog keeps what was typed', async () => {
    signIn();
    categoryService([{ _id: 'a', name: 'Drinks' }]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Drinks');
    await user.click(screen.getByText('+ Add Category'));
    await user.type(screen.getByLabelText('Category Name'), 'drinks');
    await user.click(screen.getByText('Save Category'));
    await waitFor(() => expect(toasts()).toContain('A category named "drinks" already exists.'));
    expect(screen.getByLabelText('Category Name')).toHaveValue('drinks');
    expect(screen.getByText('Save Category')).toBeEnabled();
  });

  it('deletes after the confirmation and reloads', async () => {
    signIn();
    const service = categoryService([{ _id: 'a', name: 'Drinks' }, { _id: 'b', name: 'Snacks' }]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Drinks');
    await user.click(within(rowOf('Drinks')).getByText('Delete'));
    expect(screen.getByRole('dialog')).toHaveTextContent('Delete "Drinks"? Items using this category will be uncategorized.');
    await user.click(within(screen.getByRole('dialog')).getByText('Delete'));
    await waitFor(() => expect(screen.queryByText('Drinks')).not.toBeInTheDocument());
    expect(service.writes).toEqual([{ method: 'DELETE', path: 'a', body: undefined }]);
    expect(toasts()).toContain('Category deleted.');
  });

  it('offline, a save fails with its message and the list keeps its rows', async () => {
    signIn();
    categoryService([{ _id: 'a', name: 'Drinks' }]);
    const user = userEvent.setup();
    renderScreen();
    await screen.findByText('Drinks');
    server.use(
      http.post(api('/categories/business'), () => HttpResponse.error()),
      http.get(api('/categories/business'), () => HttpResponse.error()),
    );
    await user.click(screen.getByText('+ Add Category'));
    await user.type(screen.getByLabelText('Category Name'), 'Snacks');
    await user.click(screen.getByText('Save Category'));
    await waitFor(() => expect(toasts()).toContain('Failed to save category.'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(screen.getByText('Drinks')).toBeInTheDocument();
  });

  it('without manage_inventory there is neither "+ Add Category" nor Actions', async () => {
    signIn({ ...CASHIER, customPermissions: { view_inventory: true } });
    categoryService([{ _id: 'a', name: 'Drinks' }]);
    renderScreen();
    await screen.findByText('Drinks');
    expect(screen.queryByText('+ Add Category')).not.toBeInTheDocument();
    expect(screen.queryByText('Actions')).not.toBeInTheDocument();
    expect(screen.queryByText('Edit')).not.toBeInTheDocument();
  });
});
