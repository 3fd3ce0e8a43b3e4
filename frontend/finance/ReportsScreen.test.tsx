import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { ReportsScreen } from './ReportsScreen';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const naira = (n: number) => `₦${n.toLocaleString()}`;

const report = (sales: number) => ({
  summary: { totalGrossSales: sales, totalExpenses: 200, totalNetProfit: sales - 200, salesCount: 12 },
  monthlyData: [
    { month: '2026-12', sales, expenses: 200, profit: sales - 200 },
    { month: '2026-11', sales: 50, expenses: 0, profit: 10 },
  ],
  dailyData: [],
  paymentMethods: [{ name: 'Cash', value: sales }],
  expenseCategories: [{ name: 'Rent', value: 200 }],
});

/** Answers by branch; a branch mapped to null fails. */
function mockReports(byBranch: Record<string, unknown>) {
  const asked: string[] = [];
  server.use(
    http.get(api('/analytics/aggregated-reports'), ({ request }) => {
      const branch = new URL(request.url).searchParams.get('branchId') ?? '';
      asked.push(branch);
      const body = byBranch[branch];
      return body === null ? HttpResponse.json({ message: 'boom' }, { status: 500 }) : HttpResponse.json(body);
    }),
    http.get(api('/branches'), () => HttpResponse.json({ data: [{ _id: 'b1', branchName: 'Ikeja' }, { id: 'b2', name: 'Lekki' }] })),
  );
  return asked;
}

const tableRows = () =>
  within(screen.getByRole('table'))
    .getAllByRole('row')
    .slice(1)
    .map((row) => within(row).getAllByRole('cell').map((c) => c.textContent));

describe('reports page', () => {
  it('shows the cards and the chosen series oldest first; switching period or view asks nothing', async () => {
    signIn();
    const asked = mockReports({ '': report(1000) });
    render(<ReportsScreen tabId="reports" />);
    expect(await screen.findByText(naira(1000))).toBeInTheDocument();
    expect(screen.getByText(naira(800))).toBeInTheDocument();
    expect(screen.getByText('12')).toBeInTheDocument();
    expect(screen.getByText('Sales vs Expenses — Monthly')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Table' }));
    expect(tableRows()).toEqual([
      ['2026-11', naira(50), naira(0), naira(10)],
      ['2026-12', naira(1000), naira(200), naira(800)],
    ]);
    await userEvent.click(screen.getByRole('button', { name: 'Daily' }));
    expect(screen.getByText('No data for this period.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Graph Charts' }));
    expect(screen.getByText('No data for this period.')).toBeInTheDocument(); // the empty bar chart
    expect(asked).toEqual(['']);
  });

  it('without any report the cards read 0 and the charts are empty', async () => {
    signIn();
    mockReports({ '': null });
    render(<ReportsScreen tabId="reports" />);
    await screen.findByText('Reports & Analytics');
    expect(screen.getAllByText('₦0')).toHaveLength(3);
    expect(screen.getByText('0')).toBeInTheDocument();
    expect(screen.getByText('No data for this period.')).toBeInTheDocument();
    expect(toasts()).toContain('Failed to load reports.');
  });

  it('a branch change loads that branch', async () => {
    signIn();
    const asked = mockReports({ '': report(1000), b2: report(300) });
    render(<ReportsScreen tabId="reports" />);
    await screen.findByRole('option', { name: 'Lekki' });
    await userEvent.selectOptions(screen.getByLabelText('Branch'), 'b2');
    expect(await screen.findByText(naira(300))).toBeInTheDocument();
    expect(screen.getByLabelText('Branch')).toHaveValue('b2');
    expect(asked).toEqual(['', 'b2']);
  });

  it('a failed branch change puts the choice back on the branch shown', async () => {
    signIn();
    mockReports({ '': report(1000), b1: null });
    render(<ReportsScreen tabId="reports" />);
    await screen.findByRole('option', { name: 'Ikeja' });
    await userEvent.selectOptions(screen.getByLabelText('Branch'), 'b1');
    await waitFor(() => expect(toasts()).toContain('Failed to load reports.'));
    expect(await screen.findByText(naira(1000))).toBeInTheDocument();
    expect(screen.getByLabelText('Branch')).toHaveValue('');
  });
});
