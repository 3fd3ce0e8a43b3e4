import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useSessionStore } from '../core/session/SessionStore';
import { api, server, signIn, toastTexts, cashier } from '../selling/testSupport';
import { forgetBanks } from './bankList';
import { WalletScreen } from './WalletScreen';
import { withdrawalRefusal } from './withdrawalCheck';

const banks = [
  { code: '058', name: 'Guaranty Trust Bank' },
  { code: '044', name: 'Access Bank' },
];
const saved = { bankName: 'Guaranty Trust Bank', bankCode: '058', accountNumber: '0123456789', accountName: 'ADA OKAFOR' };

interface WalletMock {
  balance?: Record<string, unknown>;
  holders?: Record<string, string>;
  /** Holds the answer for an account number until the promise settles. */
  holdLookup?: (number: string) => Promise<void> | undefined;
}

function mockWallet({ balance = {}, holders = {}, holdLookup = () => undefined }: WalletMock = {}) {
  const seen = { withdrawals: [] as unknown[], lookups: [] as string[], answered: [] as string[], saves: [] as unknown[], balanceCalls: 0 };
  server.use(
    http.get(api('/wallet/balance'), () => {
      seen.balanceCalls += 1;
      return HttpResponse.json({ availableBalance: 30000, onHoldBalance: 7500, isEligible: true, payingReferralCount: 2, bankDetails: saved, ...balance });
    }),
    http.get(api('/commissions/summary'), () => HttpResponse.json({ totalEarned: 52500 })),
    http.get(api('/commissions/history'), () =>
      HttpResponse.json({
        data: [
          { _id: 'c1', businessId: { businessName: 'Bright Pharmacy' }, planType: 'PREMIUM', iteration: 2, amount: 15000, status: 'AVAILABLE', createdAt: '2026-11-01T00:00:00Z' },
          { _id: 'c2', planType: 'BONUS', amount: 5000, status: 'ON_HOLD', createdAt: '2026-11-02T00:00:00Z' },
        ],
      }),
    ),
    http.get(api('/wallet/withdrawals'), () =>
      HttpResponse.json({
        data: [
          { _id: '0123456789abcdef00000001', amount: 10000, status: 'COMPLETED', bankDetails: saved, createdAt: '2026-11-03T00:00:00Z' },
          { _id: '0123456789abcdef00000002', amount: 5000, status: 'PENDING', bankDetails: saved, createdAt: '2026-11-04T00:00:00Z' },
        ],
      }),
    ),
    http.post(api('/wallet/withdraw'), async ({ request }) => {
      seen.withdrawals.push(await request.json());
      return HttpResponse.json({ message: 'Withdrawal requested.' }, { status: 201 });
    }),
    http.get(api('/wallet/banks'), () => HttpResponse.json(banks)),
    http.get(api('/wallet/resolve-account'), async ({ request }) => {
      const url = new URL(request.url);
      const key = `${url.searchParams.get('bankCode')}:${url.searchParams.get('accountNumber')}`;
      seen.lookups.push(key);
      await holdLookup(url.searchParams.get('accountNumber') ?? '');
      seen.answered.push(key);
      const name = holders[key];
      return name ? HttpResponse.json({ account_name: name }) : HttpResponse.json({ message: 'Account not found.' }, { status: 404 });
    }),
    http.put(api('/wallet/bank-details'), async ({ request }) => {
      const body = (await request.json()) as Record<string, string>;
      seen.saves.push(body);
      return HttpResponse.json({ message: 'Bank details saved.', data: { ...body, bankName: 'Access Bank', accountName: 'SERVICE NAME' } });
    }),
  );
  return seen;
}

beforeEach(() => forgetBanks());

describe('withdrawal checks', () => {
  it.each([
    ['999', 30000, true, 'Minimum withdrawal is ₦1,000.'],
    ['', 30000, true, 'Minimum withdrawal is ₦1,000.'],
    ['0', 30000, true, 'Minimum withdrawal is ₦1,000.'],
    ['1000', 30000, true, null],
    ['30000', 30000, true, null],
    ['30001', 30000, true, 'Amount exceeds available balance.'],
    ['1000', undefined, true, 'Amount exceeds available balance.'],
    ['1000', 30000, false, 'Add your bank details first.'],
  ])('%s of %s with bank details %s', (amount, available, hasBank, refusal) => {
    expect(withdrawalRefusal(amount, available, hasBank)).toBe(refusal);
  });
});

describe('wallet screen', () => {
  it('shows the figures, the logs and the payout account the service keeps', async () => {
    signIn({ ...cashier, bankDetails: undefined });
    mockWallet();
    const user = userEvent.setup();
    render(<WalletScreen tabId="wallet" />);
    expect(await screen.findByText('₦30,000')).toBeInTheDocument();
    expect(screen.getByText('Guaranty Trust Bank · ••••6789')).toBeInTheDocument();
    expect(screen.getByText('Edit bank details')).toBeInTheDocument();
    expect(screen.getByText('₦52,500')).toBeInTheDocument();
    expect(screen.getByText('₦10,000')).toBeInTheDocument(); // completed payouts only
    const [, pharmacy, bonus] = screen.getAllByRole('row');
    expect(within(pharmacy).getByText('PREMIUM · #2')).toBeInTheDocument();
    expect(within(bonus).getByText('Internal Bonus')).toBeInTheDocument();
    expect(within(bonus).getByText('ON_HOLD')).toHaveClass('badge-warning');
    await user.click(screen.getByRole('tab', { name: 'Withdrawals' }));
    expect(screen.getByText('cdef00000002')).toBeInTheDocument();
    expect(screen.getByText('-₦5,000')).toBeInTheDocument();
  });

  it('sends nothing below the minimum and reloads after a request', async () => {
    signIn();
    const seen = mockWallet();
    const user = userEvent.setup();
    render(<WalletScreen tabId="wallet" />);
    await user.click(await screen.findByRole('button', { name: 'Withdraw Funds' }));
    await user.type(screen.getByLabelText('Amount'), '999');
    await user.click(screen.getByRole('button', { name: 'Withdraw' }));
    expect(toastTexts('error')).toEqual(['Minimum withdrawal is ₦1,000.']);
    expect(seen.withdrawals).toEqual([]);
    await user.clear(screen.getByLabelText('Amount'));
    await user.type(screen.getByLabelText('Amount'), '30000');
    await user.click(screen.getByRole('button', { name: 'Withdraw' }));
    await waitFor(() => expect(seen.withdrawals).toEqual([{ amount: 30000 }]));
    await waitFor(() => expect(seen.balanceCalls).toBe(2));
    expect(toastTexts('success')).toEqual(['Withdrawal requested.']);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('cannot withdraw before a referral has paid', async () => {
    signIn();
    mockWallet({ balance: { isEligible: false, payingReferralCount: 0 } });
    render(<WalletScreen tabId="wallet" />);
    expect(await screen.findByText('You need at least one paying referral before you can withdraw. Paying referrals so far: 0.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Withdraw Funds' })).toBeDisabled();
  });

  it('looks the holder up once, 400 ms after the tenth digit, and drops an answer for a number no longer shown', async () => {
    signIn();
    let releaseOld!: () => void;
    const oldAnswer = new Promise<void>((resolve) => (releaseOld = resolve));
    const seen = mockWallet({
      balance: { bankDetails: null },
      holders: { '044:0690000031': 'OLD NUMBER HOLDER', '044:0690000032': 'KUDIRO DEMO STORE' },
      holdLookup: (n) => (n.endsWith('31') ? oldAnswer : undefined),
    });
    const user = userEvent.setup();
    render(<WalletScreen tabId="wallet" />);
    await user.click(await screen.findByText('Add bank details'));
    await user.selectOptions(screen.getByLabelText('Bank'), await screen.findByRole('option', { name: 'Access Bank' }));
    const number = screen.getByLabelText('10-digit Account Number');
    await user.type(number, '06-9a0000031 99');
    expect(number).toHaveValue('0690000031');
    await waitFor(() => expect(seen.lookups).toEqual(['044:0690000031']));
    // The answer for …31 is still on its way when the number changes; it arrives last.
    await user.clear(number);
    await user.type(number, '0690000032');
    expect(await screen.findByText('Account Name: KUDIRO DEMO STORE')).toBeInTheDocument();
    releaseOld();
    await waitFor(() => expect(seen.answered).toContain('044:0690000031'));
    await new Promise((r) => setTimeout(r, 100));
    expect(screen.getByText('Account Name: KUDIRO DEMO STORE')).toBeInTheDocument();
    expect(seen.lookups).toEqual(['044:0690000031', '044:0690000032']);

    await user.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(seen.saves).toEqual([{ bankName: 'Access Bank', bankCode: '044', accountNumber: '0690000032' }]));
    expect(useSessionStore.getState().user?.bankDetails).toMatchObject({ accountNumber: '0690000032', accountName: 'SERVICE NAME' });
    expect(screen.getByText('Access Bank · ••••0032')).toBeInTheDocument();
  });

  it('clears the name and refuses to save when the account cannot be resolved', async () => {
    signIn();
    const seen = mockWallet();
    const user = userEvent.setup();
    render(<WalletScreen tabId="wallet" />);
    await user.click(await screen.findByText('Edit bank details'));
    expect(screen.getByLabelText('10-digit Account Number')).toHaveValue('0123456789');
    await waitFor(() => expect(toastTexts('error')).toContain('Could not resolve account name.'));
    expect(screen.getByText('Enter bank and account number to resolve name')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
    expect(seen.saves).toEqual([]);
  });
});
