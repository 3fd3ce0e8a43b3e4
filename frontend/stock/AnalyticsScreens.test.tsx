import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { delay, http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { BuyingAnalyticsScreen } from './BuyingAnalyticsScreen';
import { SalesAnalyticsScreen } from './SalesAnalyticsScreen';
import { BRANCHES } from './testFixtures';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const query = (q: URLSearchParams) => Object.fromEntries(q.entries());

const stockRows = (n: number) =>
  Array.from({ length: n }, (_, i) => ({ _id: `i${i}`, name: `Item ${i + 1}`, category: '', quantity: 2, buyingPrice: 50, sumBuyingPrice: 100 }));
const soldRows = (n: number) =>
  Array.from({ length: n }, (_, i) => ({ _id: `s${i}`, name: `Sold ${i + 1}`, category: 'Drinks', sellingPrice: 100, quantitySold: 3, sumAmount: 300, sumProfit: 60 }));

/** Answers one analytics path with `answer(query)`; records every query. */
function analyticsService(path: string, answer: (q: URLSearchParams) => Promise<Response> | Response) {
  const asked: URLSearchParams[] = [];
  server.use(
    http.get(api('/branches'), () => HttpResponse.json({ data: BRANCHES })),
    http.get(api(path), ({ request }) => {
      const q = new URL(request.url).searchParams;
      asked.push(q);
      return answer(q);
    }),
  );
  return asked;
}

describe('BuyingAnalyticsScreen', { timeout: 20_000 }, () => {
  it('pages 45 items by 20 on the client: page 3 holds 5 and a page turn asks nothing', async () => {
    signIn();
    const asked = analyticsService('/inventory/analytics/stock', () =>
      HttpResponse.json({ items: stockRows(45), summary: { itemsCount: 45, totalQuantity: 90, totalBuyingValue: 4500 } }),
    );
    const user = userEvent.setup();
    render(<BuyingAnalyticsScreen tabId="stock_analytics" />);
    await screen.findByText('Item 1');
    expect(screen.getByText('₦4,500')).toBeInTheDocument();
    expect(screen.getAllByRole('row')).toHaveLength(21);
    await user.click(screen.getByRole('button', { name: '3' }));
    expect(screen.getByText('Item 41')).toBeInTheDocument();
    expect(screen.getAllByRole('row')).toHaveLength(6);
    expect(screen.getByText('Showing 41–45 of 45 items')).toBeInTheDocument();
    expect(asked).toHaveLength(1);
  });

  it('no items: one page and the empty text; a missing summary shows zeros', async () => {
    signIn();
    analyticsService('/inventory/analytics/stock', () => HttpResponse.json({}));
    render(<BuyingAnalyticsScreen tabId="stock_analytics" />);
    await screen.findByText('No items in stock.');
    expect(screen.getByText('₦0')).toBeInTheDocument();
    expect(screen.getAllByText('0')).toHaveLength(2);
    expect(screen.getByText('Showing 0–0 of 0 items')).toBeInTheDocument();
  });

  it('a branch change on page 2 reloads at once and shows page 1', async () => {
    signIn();
    const asked = analyticsService('/inventory/analytics/stock', () => HttpResponse.json({ items: stockRows(30) }));
    const user = userEvent.setup();
    render(<BuyingAnalyticsScreen tabId="stock_analytics" />);
    await screen.findByText('Item 1');
    await user.click(screen.getByRole('button', { name: '2' }));
    await screen.findByText('Item 21');
    await screen.findByRole('option', { name: 'Annex' });
    await user.selectOptions(screen.getByLabelText('Branch'), 'b2');
    await screen.findByText('Item 1');
    expect(asked.map(query)).toEqual([{}, { branchId: 'b2' }]);
  });
});

describe('SalesAnalyticsScreen', { timeout: 20_000 }, () => {
  const salesPath = '/sales/analytics/available-items';

  it('shows the cards and rows; a start date alone is sent alone, cleared sends neither', async () => {
    signIn();
    const asked = analyticsService(salesPath, () =>
      HttpResponse.json({ items: soldRows(2), summary: { itemsCount: 2, totalQuantitySold: 6, totalSalesAmount: 1234.5, totalProfit: 120 } }),
    );
    const user = userEvent.setup();
    render(<SalesAnalyticsScreen tabId="sales_analytics" />);
    await screen.findByText('Sold 1');
    expect(screen.getByText('₦1,234.5')).toBeInTheDocument();
    expect(screen.getByText('₦120')).toBeInTheDocument();
    const start = screen.getByLabelText('Start date');
    await user.type(start, '2026-03-01');
    await waitFor(() => expect(query(asked.at(-1)!)).toEqual({ startDate: '2026-03-01' }));
    await user.clear(start);
    await waitFor(() => expect(query(asked.at(-1)!)).toEqual({}));
  });

  it('shows only the latest request\'s answer when an earlier one arrives later', async () => {
    signIn();
    analyticsService(salesPath, async (q) => {
      if (!q.get('branchId')) {
        await delay(300);
        return HttpResponse.json({ items: [{ ...soldRows(1)[0], name: 'Everywhere' }] });
      }
      return HttpResponse.json({ items: [{ ...soldRows(1)[0], name: 'Annex only' }] });
    });
    const user = userEvent.setup();
    render(<SalesAnalyticsScreen tabId="sales_analytics" />);
    await screen.findByRole('option', { name: 'Annex' });
    await user.selectOptions(screen.getByLabelText('Branch'), 'b2');
    await screen.findByText('Annex only');
    await delay(400);
    expect(screen.getByText('Annex only')).toBeInTheDocument();
    expect(screen.queryByText('Everywhere')).not.toBeInTheDocument();
  });

  it('a refused period shows the service\'s message and keeps the figures', async () => {
    signIn();
    analyticsService(salesPath, (q) =>
      q.get('startDate') && q.get('endDate') && q.get('startDate')! > q.get('endDate')!
        ? HttpResponse.json({ statusCode: 400, message: ['endDate must not be before startDate'] }, { status: 400 })
        : HttpResponse.json({ items: soldRows(1), summary: { itemsCount: 1, totalQuantitySold: 3, totalSalesAmount: 300, totalProfit: 60 } }),
    );
    const user = userEvent.setup();
    render(<SalesAnalyticsScreen tabId="sales_analytics" />);
    await screen.findByText('Sold 1');
    await user.type(screen.getByLabelText('End date'), '2026-03-01');
    await screen.findByText('Sold 1');
    await user.type(screen.getByLabelText('Start date'), '2026-03-09');
    await waitFor(() => expect(toasts()).toContain('endDate must not be before startDate'));
    expect(await screen.findByText('Sold 1')).toBeInTheDocument();
    expect(screen.getByText('₦300', { selector: '.summary-value' })).toBeInTheDocument();
  });

  it('no sales: the empty text', async () => {
    signIn();
    analyticsService(salesPath, () => HttpResponse.json({ items: [], summary: { itemsCount: 0 } }));
    render(<SalesAnalyticsScreen tabId="sales_analytics" />);
    expect(await screen.findByText('No sales for this period.')).toBeInTheDocument();
  });
});
