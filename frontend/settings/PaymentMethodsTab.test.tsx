import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { forgetBanks } from '../finance/bankList';
import { api, server, signIn, toastTexts } from '../selling/testSupport';
import { PaymentMethodsTab } from './PaymentMethodsTab';
import { paymentMethodDetail } from './paymentMethodTypes';

const access = { _id: 'm1', type: 'nigerian_bank', currency: 'NGN', isDefault: true, label: 'Access Bank', fields: { bankName: 'Access Bank', accountNumber: '0690000031', accountName: 'KUDIRO DEMO STORE' } };
const tag = { _id: 'm2', type: 'tag_payment', currency: 'NGN', isDefault: false, fields: { appName: 'Opay', tagName: 'kudirodemo' } };

function mockMethods(holders: Record<string, string> = {}) {
  let methods = [access, tag];
  const seen = { created: [] as unknown[], patched: [] as unknown[], lookups: [] as string[] };
  server.use(
    http.get(api('/business-payment-methods'), () => HttpResponse.json({ data: methods })),
    http.post(api('/business-payment-methods'), async ({ request }) => {
      seen.created.push(await request.json());
      return HttpResponse.json({ message: 'Payment method added.' }, { status: 201 });
    }),
    http.patch(api('/business-payment-methods/:id'), async ({ params, request }) => {
      seen.patched.push({ id: params.id, body: await request.json() });
      methods = methods.map((m) => ({ ...m, isDefault: m._id === params.id }));
      return HttpResponse.json({ message: 'Payment method updated.' });
    }),
    http.get(api('/wallet/banks'), () => HttpResponse.json([{ code: '044', name: 'Access Bank' }, { code: '058', name: 'Guaranty Trust Bank' }])),
    http.get(api('/wallet/resolve-account'), ({ request }) => {
      const url = new URL(request.url);
      const key = `${url.searchParams.get('bankCode')}:${url.searchParams.get('accountNumber')}`;
      seen.lookups.push(key);
      return holders[key] ? HttpResponse.json({ account_name: holders[key] }) : HttpResponse.json({ message: 'Account not found.' }, { status: 404 });
    }),
  );
  return seen;
}

beforeEach(() => forgetBanks());

describe('payment method detail line', () => {
  it.each([
    [{ type: 'nigerian_bank', currency: 'NGN', fields: { bankName: 'GTBank', accountNumber: '0123456789', accountName: 'ADA' } }, 'GTBank · 0123456789 · ADA (NGN)'],
    [{ type: 'international_bank', currency: 'GBP', fields: { bankName: 'Barclays', iban: 'GB29NWBK', swiftCode: 'BARCGB22' } }, 'Barclays · GB29NWBK (GBP)'],
    [{ type: 'international_bank', currency: 'USD', fields: { bankName: 'Chase', swiftCode: 'CHASUS33' } }, 'Chase · CHASUS33 (USD)'],
    [{ type: 'tag_payment', currency: 'NGN', fields: { appName: 'Opay', tagName: 'shop' } }, 'Opay · @shop (NGN)'],
    [{ type: 'wallet', currency: 'USDT', fields: { walletAddress: 'T9yD' } }, ' · T9yD (USDT)'],
    [{ type: 'custom', currency: 'NGN', fields: { instruction: 'Pay at the counter' } }, 'Pay at the counter (NGN)'],
  ])('%#: %s', (method, line) => {
    expect(paymentMethodDetail({ _id: 'x', ...method })).toBe(line);
  });
});

describe('payment methods tab', () => {
  it('offers "Set Default" only on the others and reloads after changing it', async () => {
    signIn();
    const seen = mockMethods();
    const user = userEvent.setup();
    render(<PaymentMethodsTab />);
    const [accessRow, tagRow] = await screen.findAllByRole('listitem');
    expect(within(accessRow).getByText('Default')).toBeInTheDocument();
    expect(within(accessRow).queryByRole('button', { name: 'Set Default' })).not.toBeInTheDocument();
    expect(within(tagRow).getByText('tag_payment')).toBeInTheDocument(); // no label: the type
    await user.click(within(tagRow).getByRole('button', { name: 'Set Default' }));
    await waitFor(() => expect(seen.patched).toEqual([{ id: 'm2', body: { isDefault: true } }]));
    const [, tagAfter] = await screen.findAllByRole('listitem');
    await waitFor(() => expect(within(tagAfter).getByText('Default')).toBeInTheDocument());
    expect(toastTexts('success')).toEqual(['Default updated.']);
  });

  it('adds a Nigerian account with its looked-up holder; a type change empties the form', async () => {
    signIn();
    const seen = mockMethods({ '058:0123456789': 'ADA OKAFOR' });
    const user = userEvent.setup();
    render(<PaymentMethodsTab />);
    await user.click(await screen.findByRole('button', { name: '+ Add Method' }));
    await user.selectOptions(screen.getByLabelText('Bank'), await screen.findByRole('option', { name: 'Guaranty Trust Bank' }));
    await user.type(screen.getByLabelText('10-digit Account Number'), '0123456789');
    expect(await screen.findByText('Account Name: ADA OKAFOR')).toBeInTheDocument();
    await user.type(screen.getByLabelText('10-digit Account Number'), '{Backspace}');
    expect(screen.getByText('Account Name: ADA OKAFOR')).toBeInTheDocument();

    await user.selectOptions(screen.getByLabelText('Type'), 'custom');
    await user.selectOptions(screen.getByLabelText('Type'), 'nigerian_bank');
    expect(screen.getByLabelText('Bank')).toHaveValue('');
    expect(screen.getByLabelText('10-digit Account Number')).toHaveValue('');
    expect(screen.getByText('Enter bank + account number to resolve')).toBeInTheDocument();

    await user.selectOptions(screen.getByLabelText('Bank'), 'Guaranty Trust Bank');
    await user.type(screen.getByLabelText('10-digit Account Number'), '0123456789');
    await screen.findByText('Account Name: ADA OKAFOR');
    await user.clear(screen.getByLabelText('Currency'));
    await user.type(screen.getByLabelText('Currency'), 'ngn');
    await user.click(screen.getByLabelText('Set as default'));
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() =>
      expect(seen.created).toEqual([
        { type: 'nigerian_bank', currency: 'NGN', isDefault: true, fields: { bankCode: '058', bankName: 'Guaranty Trust Bank', accountNumber: '0123456789', accountName: 'ADA OKAFOR' } },
      ]),
    );
    expect(toastTexts('success')).toEqual(['Payment method added.']);
    expect(seen.lookups).toEqual(['058:0123456789', '058:0123456789']);
  });

  it('keeps an earlier name when a later lookup fails', async () => {
    signIn();
    mockMethods({ '058:0123456789': 'ADA OKAFOR' });
    const user = userEvent.setup();
    render(<PaymentMethodsTab />);
    await user.click(await screen.findByRole('button', { name: '+ Add Method' }));
    await user.selectOptions(screen.getByLabelText('Bank'), await screen.findByRole('option', { name: 'Guaranty Trust Bank' }));
    const number = screen.getByLabelText('10-digit Account Number');
    await user.type(number, '0123456789');
    await screen.findByText('Account Name: ADA OKAFOR');
    await user.type(number, '{Backspace}8');
    await waitFor(() => expect(toastTexts('error')).toContain('Could not resolve account name.'));
    expect(screen.getByText('Account Name: ADA OKAFOR')).toBeInTheDocument();
  });
});
