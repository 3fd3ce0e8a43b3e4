import { http, HttpResponse } from 'msw';
import { useState } from 'react';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Customer } from '../customers/Customer';
import { AddCustomerDialog } from './AddCustomerDialog';
import { CustomerPicker } from './CustomerPicker';
import { api, server, signIn, toastTexts } from './testSupport';

function searches(results: Customer[]) {
  const seen: Record<string, string>[] = [];
  server.use(
    http.get(api('/customers'), ({ request }) => {
      seen.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json({ data: results });
    }),
  );
  return seen;
}

/** The picker as the till holds it: a selection and the add-new dialog. */
function Till() {
  const [selected, setSelected] = useState<Customer | null>(null);
  const [adding, setAdding] = useState(false);
  return (
    <>
      <CustomerPicker selected={selected} onSelect={setSelected} onAddNew={() => setAdding(true)} />
      <AddCustomerDialog open={adding} onClose={() => setAdding(false)} onCreated={setSelected} />
      <output data-testid="picked">{selected?._id ?? ''}</output>
    </>
  );
}

beforeEach(() => signIn());

describe('customer picker', () => {
  it('asks nothing for a blank query and once per pause for typed letters', async () => {
    const seen = searches([{ _id: 'c1', name: 'Ada' }]);
    const user = userEvent.setup();
    render(<Till />);
    const field = screen.getByPlaceholderText('Search customer by name or phone…');
    await user.type(field, '  ');
    await new Promise((r) => setTimeout(r, 400));
    expect(seen).toEqual([]);
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();

    await user.clear(field);
    await user.type(field, 'ada');
    await screen.findByRole('option', { name: /Ada/ });
    expect(seen).toEqual([{ search: 'ada', status: 'ACTIVE', limit: '10' }]);
  });

  it('shows "—" for a customer without contacts, and picks one', async () => {
    searches([{ _id: 'c1', name: 'Ada' }, { _id: 'c2', name: 'Bola', email: 'b@x.ng' }]);
    const user = userEvent.setup();
    render(<Till />);
    await user.type(screen.getByPlaceholderText('Search customer by name or phone…'), 'a');
    const ada = await screen.findByRole('option', { name: /Ada/ });
    expect(within(ada).getByText('—')).toBeInTheDocument();
    expect(screen.getByRole('option', { name: /Bola/ })).toHaveTextContent('b@x.ng');
    await user.click(ada);
    expect(screen.getByTestId('picked')).toHaveTextContent('c1');
    expect(screen.queryByPlaceholderText('Search customer by name or phone…')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Clear customer' }));
    expect(screen.getByTestId('picked')).toHaveTextContent('');
  });

  it('offers a new customer when none matches, and selects the one created', async () => {
    searches([]);
    let sent: unknown;
    server.use(
      http.post(api('/customers'), async ({ request }) => {
        sent = await request.json();
        return HttpResponse.json({ _id: 'new-1', name: 'Chika', phone: '0809' }, { status: 201 });
      }),
    );
    const user = userEvent.setup();
    render(<Till />);
    await user.type(screen.getByPlaceholderText('Search customer by name or phone…'), 'chi');
    await screen.findByText('No customers found.');
    await user.click(screen.getByRole('button', { name: /Add New Customer/ }));
    const dialog = within(screen.getByRole('dialog'));
    await user.type(dialog.getByLabelText('Client Name'), 'Chika');
    await user.type(dialog.getByLabelText('Phone Number'), '0809');
    await user.click(dialog.getByRole('button', { name: 'Save Customer' }));
    await waitFor(() => expect(screen.getByTestId('picked')).toHaveTextContent('new-1'));
    expect(sent).toMatchObject({ name: 'Chika', phone: '0809', email: '' });
    expect(toastTexts('success')).toContain('Customer added.');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('keeps the dialog and what was typed when the service refuses', async () => {
    searches([]);
    server.use(http.post(api('/customers'), () => HttpResponse.json({ message: 'Phone already used' }, { status: 409 })));
    const user = userEvent.setup();
    render(<Till />);
    await user.type(screen.getByPlaceholderText('Search customer by name or phone…'), 'x');
    await user.click(await screen.findByRole('button', { name: /Add New Customer/ }));
    await user.type(screen.getByLabelText('Client Name'), 'Dupe');
    await user.click(screen.getByRole('button', { name: 'Save Customer' }));
    await waitFor(() => expect(toastTexts('error')).toContain('Phone already used'));
    expect(screen.getByLabelText('Client Name')).toHaveValue('Dupe');
  });
}, 30_000);
