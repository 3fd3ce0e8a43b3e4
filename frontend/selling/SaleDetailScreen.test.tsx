import { http, HttpResponse } from 'msw';
import { render, screen, within } from '@testing-library/react';
import { SaleDetailScreen } from './SaleDetailScreen';
import { api, server, signIn, toastTexts } from './testSupport';

beforeEach(() => signIn());

describe('sale detail', () => {
  it('shows lines, totals, the split and the method badge', async () => {
    server.use(
      http.get(api('/sales/s1'), () =>
        HttpResponse.json({
          data: {
            _id: 'abcdefgh12345678', createdAt: '2026-03-05T10:00:00Z', paymentMethod: 'family_wallet',
            items: [{ itemId: { _id: 'i', name: 'Rice' }, name: 'ignored', packageType: 'carton', quantity: 2, sellingPrice: 1000, discount: 100 }],
            globalDiscount: 50, totalAmount: 1850, isSplitPayment: true, splitPayment: { cash: 850, bank: 1000 },
            cashierId: { name: 'Tolu' }, branchId: { branchName: 'Ikeja' },
          },
        }),
      ),
    );
    render(<SaleDetailScreen tabId="sale_detail:s1" params={{ saleId: 's1' }} />);
    expect(await screen.findByText('Order 12345678')).toBeInTheDocument();
    expect(screen.getByText('FAMILY_WALLET')).toHaveClass('badge-info');
    const row = screen.getAllByRole('row')[1];
    expect(within(row).getByText('Rice')).toBeInTheDocument();
    expect(within(row).getByText('-₦100')).toBeInTheDocument();
    expect(within(row).getByText('₦1,900')).toBeInTheDocument();
    expect(screen.getByText('₦2,000')).toBeInTheDocument(); // subtotal before line discounts
    expect(screen.getByText('-₦50')).toBeInTheDocument();
    expect(screen.getByText('₦850')).toBeInTheDocument();
    expect(screen.getByText('Tolu')).toBeInTheDocument();
    expect(screen.getByText('Ikeja')).toBeInTheDocument();
  });

  it('says "Order not found." when the sale cannot be loaded', async () => {
    server.use(http.get(api('/sales/gone'), () => HttpResponse.json({ message: 'Not found' }, { status: 404 })));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<SaleDetailScreen tabId="sale_detail:gone" params={{ saleId: 'gone' }} />);
    expect(await screen.findByText('Order not found.')).toBeInTheDocument();
    expect(toastTexts('error')).toContain('Failed to load order details.');
    error.mockRestore();
  });
}, 30_000);
