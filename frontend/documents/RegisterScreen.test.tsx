import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSessionStore } from '../core/session/SessionStore';
import { useCollectionsStore } from '../core/sync/CollectionsStore';
import { api, server } from '../test/server';
import { OWNER, setOnline, signIn } from '../test/session';
import { defaultPaymentLine } from './defaultPaymentLine';
import { EstimatesScreen } from './EstimatesScreen';
import { InvoicesScreen } from './InvoicesScreen';
import { REGISTER_ROW_HEIGHT } from './RegisterScreen';

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => undefined);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  server.use(http.get(api('/business-payment-methods'), () => HttpResponse.json({ data: [] })));
});
afterEach(() => vi.restoreAllMocks());

const rowTexts = () => screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell')[1].textContent);

async function fillInvoice(user: ReturnType<typeof userEvent.setup>, fields: { client?: string; amount?: string; date?: string; due?: string }) {
  const form = screen.getByRole('form', { name: 'Create Invoice' });
  if (fields.client !== undefined) await user.type(within(form).getByLabelText('Client Name'), fields.client);
  if (fields.amount !== undefined) {
    await user.clear(within(form).getByLabelText('Amount (₦)'));
    if (fields.amount !== '') await user.type(within(form).getByLabelText('Amount (₦)'), fields.amount);
  }
  if (fields.date !== undefined) await user.type(within(form).getByLabelText('Date'), fields.date);
  if (fields.due !== undefined) await user.type(within(form).getByLabelText('Due Date'), fields.due);
  return form;
}

describe('InvoicesScreen', () => {
  it('an invoice made offline shows at once, numbered, with its PDF waiting for the sync', async () => {
    signIn();
    setOnline(false, false);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    const form = await fillInvoice(user, { client: 'Mama Put', amount: '15000', date: '2026-12-01', due: '2026-12-31' });
    await user.click(within(form).getByRole('button', { name: 'Save Invoice' }));

    expect(screen.queryByRole('form')).not.toBeInTheDocument();
    const row = screen.getAllByRole('row')[1];
    expect(within(row).getByText(/^INV-\d+$/)).toBeInTheDocument();
    expect(row).toHaveTextContent('Mama Put');
    await user.click(within(row).getByRole('button', { name: 'View' }));
    const preview = screen.getByRole('dialog');
    expect(within(preview).getByTestId('document-page')).toHaveTextContent(/INVOICE.*INV-\d+.*Bill to.*Mama Put/);
    expect(within(preview).getByRole('button', { name: 'Available once synced' })).toBeDisabled();
  });

  it('refuses what the service would refuse and keeps the form open', async () => {
    signIn();
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    const form = await fillInvoice(user, { client: '  ', amount: '100', date: '2026-12-01', due: '2026-12-31' });
    await user.click(within(form).getByRole('button', { name: 'Save Invoice' }));
    expect(within(form).getByRole('alert')).toHaveTextContent('Enter the client’s name.');
    expect(useCollectionsStore.getState().actionQueue).toEqual([]);
    await user.type(within(form).getByLabelText('Client Name'), 'Ada');
    await user.clear(within(form).getByLabelText('Due Date'));
    await user.click(within(form).getByRole('button', { name: 'Save Invoice' }));
    expect(within(form).getByRole('alert')).toHaveTextContent('Enter a valid due date.');
  });

  it('keeps what was typed after "Cancel" and starts afresh after a save; an emptied amount is 0', async () => {
    signIn();
    setOnline(false, false);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    let form = await fillInvoice(user, { client: 'Bode', amount: '' });
    expect(within(form).getByLabelText('Amount (₦)')).toHaveValue(0);
    await user.click(within(form).getByRole('button', { name: 'Cancel' }));
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    form = screen.getByRole('form', { name: 'Create Invoice' });
    expect(within(form).getByLabelText('Client Name')).toHaveValue('Bode');
    await fillInvoice(user, { date: '2026-12-01', due: '2026-12-02' });
    await user.click(within(form).getByRole('button', { name: 'Save Invoice' }));
    expect(useCollectionsStore.getState().collections.invoices[0]).toMatchObject({ client: 'Bode', amount: 0, due: '2026-12-02', status: 'Pending' });
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    expect(screen.getByLabelText('Client Name')).toHaveValue('');
  });

  it('searches number and client ignoring case, and shows a refused creation as not synced', async () => {
    signIn();
    useCollectionsStore.getState().setCollection('invoices', [
      { id: 'INV-12', client: 'Mama Put', amount: 1, date: '2026-12-01', due: '2026-12-02', status: 'Paid', createdAt: '' },
      { id: 'INV-7', client: 'Bode Stores', amount: 1, date: '2026-12-01', due: '2026-12-02', status: 'Odd', createdAt: '' },
      { id: 'INV-8', client: 'Chidi', amount: 1, date: 'x', due: '', status: 'Pending', createdAt: '', syncError: 'date must be a date written YYYY-MM-DD' },
    ]);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    expect(screen.getByText('Not synced')).toBeInTheDocument();
    expect(screen.getByText(/date must be a date written YYYY-MM-DD/)).toBeInTheDocument();
    expect(screen.getByText('Odd').className).toContain('badge-info');
    await user.type(screen.getByPlaceholderText('Search invoices…'), 'MAMA');
    expect(rowTexts()).toEqual(['Mama Put']);
    await user.clear(screen.getByPlaceholderText('Search invoices…'));
    await user.type(screen.getByPlaceholderText('Search invoices…'), 'inv-7');
    expect(rowTexts()).toEqual(['Bode Stores']);
  });

  it('keeps a search right while the register changes under it: creation, edit, renumbering by the service, deletion', async () => {
    signIn();
    setOnline(false, false);
    const store = () => useCollectionsStore.getState();
    store().setCollection('invoices', [{ id: 'INV-1', client: 'Bode Stores', amount: 1, date: '2026-12-01', due: '2026-12-02', status: 'Paid', createdAt: '' }]);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    const search = screen.getByPlaceholderText('Search invoices…');
    await user.type(search, 'ADA');
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();

    act(() => void store().addDoc('invoices', { id: 'INV-42', client: 'Ada Stores', amount: 5, date: '2026-12-01', due: '2026-12-31', status: 'Pending' }));
    expect(rowTexts()).toEqual(['Ada Stores']);
    act(() => store().updateDoc('invoices', 'INV-42', { client: 'Bola' }));
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();
    act(() => store().updateDoc('invoices', 'INV-42', { client: 'Ada & Sons' }));
    expect(rowTexts()).toEqual(['Ada & Sons']);

    server.use(
      http.all(api('/invoices*'), async ({ request }) => {
        if (request.method !== 'POST') return HttpResponse.json({});
        const body = (await request.json()) as Record<string, unknown>;
        return HttpResponse.json({ data: { ...body, id: 'INV-43' } }, { status: 201 });
      }),
    );
    await user.clear(search);
    await user.type(search, 'inv-43');
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();
    setOnline(true, false);
    await act(() => store().processQueue());
    expect(rowTexts()).toEqual(['Ada & Sons']);
    await user.clear(search);
    await user.type(search, 'inv-42');
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();

    await user.clear(search);
    await user.type(search, 'stores');
    expect(rowTexts()).toEqual(['Bode Stores']);
    act(() => store().deleteDoc('invoices', 'INV-1'));
    expect(screen.getByText('No invoices found. Create one!')).toBeInTheDocument();
  });

  it('draws only the rows of the page in view, follows the scroll, and acts on the row pressed', async () => {
    signIn();
    setOnline(false, false);
    // jsdom lays nothing out: the list's box is given room for 10 rows.
    vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(10 * REGISTER_ROW_HEIGHT);
    const invoices = Array.from({ length: 120 }, (_, n) => ({
      id: `INV-${n}`, client: `Client ${n % 2 === 0 ? 'Even' : 'Odd'} ${n}`, amount: 100 + n, date: '2026-12-01', due: '2026-12-31', status: 'Paid', createdAt: '',
    }));
    useCollectionsStore.getState().setCollection('invoices', invoices);
    const user = userEvent.setup();
    const { container } = render(<InvoicesScreen tabId="invoices" />);
    const box = container.querySelector('.documents-register-rows') as HTMLDivElement;
    const scrollTo = (top: number) => {
      Object.defineProperty(box, 'scrollTop', { value: top, writable: true, configurable: true });
      fireEvent.scroll(box);
    };
    const numbers = () => screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell')[0].textContent);
    const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `INV-${from + i}`);

    // Page 1 holds 50; the 10 in view and 3 beyond the lower edge are drawn.
    expect(numbers()).toEqual(range(0, 13));
    scrollTo(40 * REGISTER_ROW_HEIGHT);
    expect(numbers()).toEqual(range(37, 50));
    await user.click(within(screen.getAllByRole('row').at(-1)!).getByRole('button', { name: 'Delete' }));
    expect(useCollectionsStore.getState().collections.invoices.map((doc) => doc.id)).not.toContain('INV-49');
    expect(numbers()).toEqual(range(37, 51).filter((id) => id !== 'INV-49'));

    // A search starts again at the top of its matches.
    await user.type(screen.getByPlaceholderText('Search invoices…'), 'odd');
    expect(numbers()).toEqual(range(0, 26).filter((_, n) => n % 2 === 1));
    await user.click(screen.getAllByRole('button', { name: 'View' })[2]);
    expect(within(screen.getByRole('dialog')).getByTestId('document-page')).toHaveTextContent('INV-5');
  });

  it('brings an invoice just saved into view below rows that fill the list', async () => {
    signIn();
    setOnline(false, false);
    vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(5 * REGISTER_ROW_HEIGHT);
    useCollectionsStore.getState().setCollection('invoices', Array.from({ length: 20 }, (_, n) => (
      { id: `INV-${n}`, client: `Client ${n}`, amount: 1, date: '2026-12-01', due: '2026-12-31', status: 'Paid', createdAt: '' })));
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    expect(rowTexts()).not.toContain('Client 19');
    await user.click(screen.getByRole('button', { name: '+ Create Invoice' }));
    const form = await fillInvoice(user, { client: 'Mama Put', amount: '15000', date: '2026-12-01', due: '2026-12-31' });
    await user.click(within(form).getByRole('button', { name: 'Save Invoice' }));
    expect(rowTexts()).toContain('Mama Put');
    expect(rowTexts()).toContain('Client 19');
  });

  it('downloads the PDF of a synced invoice as "{id}.pdf"', async () => {
    signIn();
    useCollectionsStore.getState().setCollection('invoices', [
      { id: 'INV-12', client: 'Mama Put', amount: 1500, date: '2026-12-01', due: '2026-12-02', status: 'Paid', createdAt: '' },
    ]);
    server.use(http.get(api('/invoices/INV-12/pdf'), () => new HttpResponse(new Uint8Array([37, 80, 68, 70]), { headers: { 'Content-Type': 'application/pdf' } })));
    const names: string[] = [];
    URL.createObjectURL = vi.fn(() => 'blob:test/1');
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: 'View' }));
    await user.click(screen.getByRole('button', { name: 'Download PDF' }));
    await waitFor(() => expect(names).toEqual(['INV-12.pdf']));
  });

  it('is read-only without manage_invoices', () => {
    signIn({ ...OWNER, role: 'SHOP_ATTENDANT', customPermissions: { view_invoices: true } });
    useCollectionsStore.getState().setCollection('invoices', [{ id: 'INV-1', client: 'A', amount: 1, date: '', due: '', status: 'Paid', createdAt: '' }]);
    render(<InvoicesScreen tabId="invoices" />);
    expect(screen.queryByRole('button', { name: '+ Create Invoice' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete' })).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'View' })).toBeInTheDocument();
  });
});

describe('EstimatesScreen', () => {
  it('creates with a validity of 30 days by default and deletes at once', async () => {
    signIn();
    setOnline(false, false);
    const user = userEvent.setup();
    render(<EstimatesScreen tabId="estimates" />);
    await user.click(screen.getByRole('button', { name: '+ New Estimate' }));
    const form = screen.getByRole('form', { name: 'Create Estimate' });
    expect(within(form).getByLabelText('Validity (e.g. 14 days)')).toHaveValue('30 days');
    await user.type(within(form).getByLabelText('Client Name'), 'Ngozi');
    await user.type(within(form).getByLabelText('Date'), '2026-12-01');
    await user.selectOptions(within(form).getByLabelText('Status'), 'Approved');
    await user.click(within(form).getByRole('button', { name: 'Save Estimate' }));
    const row = screen.getAllByRole('row')[1];
    expect(within(row).getByText(/^EST-\d+$/)).toBeInTheDocument();
    expect(within(row).getByText('Approved').className).toContain('badge-success');
    await user.click(within(row).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('No estimates found. Create one!')).toBeInTheDocument();
    expect(useCollectionsStore.getState().actionQueue.map((a) => a.type)).toEqual(['ADD', 'DELETE']);
  });
});

const opay = { _id: 'm2', type: 'tag_payment', currency: 'NGN', isDefault: false, fields: { appName: 'Opay', tagName: 'kudirodemo' } };
const access = {
  _id: 'm1',
  type: 'nigerian_bank',
  currency: 'NGN',
  isDefault: true,
  fields: { bankName: 'Access Bank', accountNumber: '0690000031', accountName: 'KUDIRO DEMO STORE' },
};

describe('default payment line', () => {
  it.each([
    ['the default among others', { data: [opay, access] }, 'Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)'],
    ['a bare list', [{ ...opay, isDefault: true }], 'Opay · @kudirodemo (NGN)'],
    ['no default', { data: [opay] }, ''],
    ['"true" as text is no default', { data: [{ ...opay, isDefault: 'true' }] }, ''],
    ['no list at all', { message: 'x' }, ''],
  ])('%s', (_label, body, line) => {
    expect(defaultPaymentLine(body)).toBe(line);
  });
});

describe('DocumentPreviewDialog', () => {
  const page = () => within(screen.getByRole('dialog')).getByTestId('document-page');
  const invoice = { id: 'INV-3', client: 'Mama Put', amount: 1500, date: '2026-12-01', due: '2026-12-31', status: 'Pending', createdAt: '' };

  it('names the default payment method on invoices, from the last answer kept when offline', async () => {
    signIn();
    let failing = false;
    server.use(http.get(api('/business-payment-methods'), () => (failing ? HttpResponse.error() : HttpResponse.json({ data: [opay, access] }))));
    useCollectionsStore.getState().setCollection('invoices', [invoice]);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: 'View' }));
    await waitFor(() => expect(page()).toHaveTextContent('Payment details' + 'Access Bank · 0690000031 · KUDIRO DEMO STORE (NGN)'));
    expect(page()).not.toHaveTextContent('kudirodemo');
    await user.click(screen.getByRole('button', { name: 'Close' }));

    failing = true;
    await user.click(screen.getByRole('button', { name: 'View' }));
    await waitFor(() => expect(page()).toHaveTextContent('Access Bank · 0690000031'));
  });

  it('leaves the line out when the list cannot be read and nothing was kept, and on estimates', async () => {
    signIn();
    server.use(http.get(api('/business-payment-methods'), () => HttpResponse.error()));
    useCollectionsStore.getState().setCollection('invoices', [invoice]);
    const user = userEvent.setup();
    const { unmount } = render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: 'View' }));
    expect(page()).toHaveTextContent('INV-3');
    await new Promise((settle) => setTimeout(settle, 50));
    expect(page()).not.toHaveTextContent('Payment details');
    unmount();

    let asked = 0;
    server.use(
      http.get(api('/business-payment-methods'), () => {
        asked += 1;
        return HttpResponse.json({ data: [access] });
      }),
    );
    useCollectionsStore.getState().setCollection('estimates', [{ id: 'EST-2', client: 'Bode', amount: 10, date: '2026-12-01', validity: '30 days', status: 'Pending', createdAt: '' }]);
    render(<EstimatesScreen tabId="estimates" />);
    await user.click(screen.getByRole('button', { name: 'View' }));
    await new Promise((settle) => setTimeout(settle, 50));
    expect(page()).not.toHaveTextContent('Payment details');
    expect(asked).toBe(0);
  });

  it.each([
    ['as the service answers it', (profile: Record<string, unknown>) => ({ data: profile })],
    ['unwrapped', (profile: Record<string, unknown>) => profile],
  ])('shows the letterhead and the owner\'s signature above "Authorised signature" from a profile %s', async (_label, shape) => {
    signIn();
    useCollectionsStore.getState().setCollection('invoices', [invoice]);
    const user = userEvent.setup();
    render(<InvoicesScreen tabId="invoices" />);
    await user.click(screen.getByRole('button', { name: 'View' }));
    expect(page()).not.toHaveTextContent('Authorised signature');
    expect(page().querySelectorAll('img')).toHaveLength(0);

    act(() =>
      useSessionStore.getState().setBusinessProfile(
        shape({ businessName: 'Mama Ngozi Stores', contactPhone: '0803 000 1111', ownerSignature: 'http://127.0.0.1:8720/uploads/sig.png' }),
      ),
    );
    expect(page()).toHaveTextContent('Mama Ngozi Stores0803 000 1111');
    const line = within(page()).getByText('Authorised signature');
    const signature = page().querySelector('img');
    expect(signature).toHaveAttribute('src', 'http://127.0.0.1:8720/uploads/sig.png');
    expect(signature!.compareDocumentPosition(line) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
  });
});
