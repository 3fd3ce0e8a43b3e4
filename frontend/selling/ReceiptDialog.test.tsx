import { render, screen, within } from '@testing-library/react';
import { useSessionStore } from '../core/session/SessionStore';
import { ReceiptDialog } from './ReceiptDialog';
import type { Sale } from './saleTypes';
import { signIn } from './testSupport';

const partial: Sale = {
  _id: 'abcdef12xyz12abc',
  createdAt: '2026-03-05T10:00:00Z',
  customerName: 'ada obi',
  customerPhone: '0801',
  items: [{ name: 'Fanta', packageType: 'piece', quantity: 4, sellingPrice: 2500, category: '{"name":"Drinks"}' }],
  totalAmount: 10000,
  paymentMethod: 'partial',
  amountPaid: 4000,
  balanceAmount: 6000,
};

beforeEach(() => signIn());

describe('receipt', () => {
  it('prints a partial sale with its paid and balance box, and no pending banner', () => {
    render(<ReceiptDialog sale={partial} onClose={() => {}} />);
    const slip = within(screen.getByTestId('receipt'));
    expect(slip.getByText('XYZ12ABC')).toBeInTheDocument();
    expect(slip.getByText('PIECE | DRINKS', { exact: false, normalizer: (t) => t.toUpperCase() })).toBeInTheDocument();
    expect(slip.getByText('Paid via partial')).toBeInTheDocument();
    expect(slip.getByText('Partial Paid')).toBeInTheDocument();
    expect(slip.getByText('₦4,000')).toBeInTheDocument();
    expect(slip.getByText('₦6,000')).toBeInTheDocument();
    expect(slip.getByText('Ada Obi')).toBeInTheDocument();
    expect(screen.queryByText(/PENDING SYNC/)).not.toBeInTheDocument();
  });

  it('marks a queued sale and shows its discount row', () => {
    const queued: Sale = { _id: 'PENDING-1765000000000', invoiceNo: 'PENDING-1765000000000', items: [{ name: 'Rice', quantity: 1, sellingPrice: 3000 }], totalAmount: 2500, globalDiscount: 500, paymentMethod: 'cash' };
    render(<ReceiptDialog sale={queued} onClose={() => {}} />);
    expect(screen.getByText('⚠ PENDING SYNC — will upload once back online')).toHaveClass('receipt-noprint');
    const slip = within(screen.getByTestId('receipt'));
    expect(slip.getByText('PENDING-1765000000000')).toBeInTheDocument();
    expect(slip.getByText('-₦500')).toBeInTheDocument();
    expect(slip.getByText('₦2,500')).toBeInTheDocument();
  });

  it('uses the business logo when set, else its own with a hint that is not printed', () => {
    const { rerender } = render(<ReceiptDialog sale={partial} onClose={() => {}} />);
    expect(screen.getByText('Upload your logo in Settings to use your custom receipt branding.')).toHaveClass('receipt-noprint');
    useSessionStore.setState({ businessProfile: { logo: 'https://cdn.example/logo.png' } });
    rerender(<ReceiptDialog sale={{ ...partial }} onClose={() => {}} />);
    expect(screen.queryByText(/Upload your logo/)).not.toBeInTheDocument();
    expect(screen.getByTestId('receipt').querySelector('img')).toHaveAttribute('src', 'https://cdn.example/logo.png');
  });

  it('shows the two parts of a split payment and sizes the printed page to 80 mm', () => {
    render(<ReceiptDialog sale={{ ...partial, paymentMethod: 'bank', isSplitPayment: true, splitPayment: { cash: 4000 } }} onClose={() => {}} />);
    expect(screen.getByText(/Cash: ₦4,000/)).toBeInTheDocument();
    expect(screen.getByText(/Bank: ₦0/)).toBeInTheDocument();
    expect(document.querySelector('style')?.textContent).toMatch(/@page \{ size: 80mm \d+mm; margin: 0; \}/);
  });

  it('renders nothing without a sale', () => {
    render(<ReceiptDialog sale={null} onClose={() => {}} />);
    expect(screen.queryByTestId('receipt')).not.toBeInTheDocument();
  });
}, 30_000);
