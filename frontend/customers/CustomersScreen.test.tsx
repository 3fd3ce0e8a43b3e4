import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { CustomersScreen, HAS_SALES_MESSAGE } from './CustomersScreen';
import { api, cashier, server, signIn, toastTexts } from '../selling/testSupport';

const customers = [
  { _id: 'c1', name: 'Ada', phone: '0801', email: '', city: 'Ikeja', state: '', status: 'ACTIVE' },
  { _id: 'c2', name: 'Bola Stores', phone: '', email: 'b@x.ng', city: '', state: '', status: 'ARCHIVED' },
];

function mockCustomers() {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/customers'), ({ request }) => {
      queries.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json({ data: customers, meta: { total: 62, page: 1, lastPage: 4, limit: 20 } });
    }),
  );
  return queries;
}

describe('customers', () => {
  it('lists customers with their location and only the actions that apply', async () => {
    signIn();
    mockCustomers();
    render(<CustomersScreen tabId="customers" />);
    const [ada, bola] = (await screen.findAllByRole('row')).slice(1);
    expect(within(ada).getByText('Ikeja')).toBeInTheDocument();
    expect(within(ada).getByRole('button', { name: 'Archive' })).toBeInTheDocument();
    expect(within(bola).getAllByText('—')).toHaveLength(2); // no phone, no location
    expect(within(bola).getByText('Archived')).toBeInTheDocument();
    expect(within(bola).queryByRole('button', { name: 'Archive' })).not.toBeInTheDocument();
    expect(within(bola).getByRole('button', { name: 'Delete' })).toBeInTheDocument();
  });

  it('shows only "View Details" to a user who may not manage customers', async () => {
    signIn({ ...cashier, customPermissions: { view_customers: true } });
    mockCustomers();
    render(<CustomersScreen tabId="customers" />);
    const [ada] = (await screen.findAllByRole('row')).slice(1);
    expect(within(ada).getAllByRole('button').map((b) => b.textContent)).toEqual(['View Details']);
    expect(screen.queryByRole('button', { name: '+ Add Customer' })).not.toBeInTheDocument();
  });

  it('goes back to page 1 when the status filter changes', async () => {
    signIn();
    const queries = mockCustomers();
    const user = userEvent.setup();
    render(<CustomersScreen tabId="customers" />);
    await screen.findByText('Ada');
    await user.click(screen.getByRole('button', { name: '4' }));
    await waitFor(() => expect(queries.at(-1)).toMatchObject({ page: '4' }));
    await user.selectOptions(screen.getByLabelText('Status'), 'ARCHIVED');
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '1', limit: '20', status: 'ARCHIVED' }));
  });

  it('refuses to delete a customer with sales and keeps the confirmation open', async () => {
    signIn();
    mockCustomers();
    server.use(http.delete(api('/customers/:id'), () => HttpResponse.json({ message: 'conflict' }, { status: 409 })));
    const user = userEvent.setup();
    render(<CustomersScreen tabId="customers" />);
    const [ada] = (await screen.findAllByRole('row')).slice(1);
    await user.click(within(ada).getByRole('button', { name: 'Delete' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toastTexts('error')).toContain(HAS_SALES_MESSAGE));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(screen.getByText('Ada')).toBeInTheDocument();
  });

  it('adds a customer with the seven texts and reloads', async () => {
    signIn();
    const queries = mockCustomers();
    let created: unknown;
    server.use(
      http.post(api('/customers'), async ({ request }) => {
        created = await request.json();
        return HttpResponse.json({ _id: 'c9', ...(created as object) }, { status: 201 });
      }),
    );
    const user = userEvent.setup();
    render(<CustomersScreen tabId="customers" />);
    await screen.findByText('Ada');
    await user.click(screen.getByRole('button', { name: '+ Add Customer' }));
    const dialog = within(screen.getByRole('dialog'));
    await user.click(dialog.getByRole('button', { name: 'Save Customer' }));
    expect(created).toBeUndefined(); // the required name stops the form
    await user.type(dialog.getByLabelText('Client Name'), 'Chika');
    await user.type(dialog.getByLabelText('City'), 'Yaba');
    await user.click(dialog.getByRole('button', { name: 'Save Customer' }));
    await waitFor(() => expect(toastTexts('success')).toContain('Customer added.'));
    expect(created).toEqual({ name: 'Chika', phone: '', email: '', address: '', city: 'Yaba', state: '', notes: '' });
    await waitFor(() => expect(queries.length).toBeGreaterThan(1));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });
}, 30_000);
