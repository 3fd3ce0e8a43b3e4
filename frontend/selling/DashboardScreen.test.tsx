import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useCollectionsStore } from '../core/sync/CollectionsStore';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { act } from 'react';
import { DashboardScreen } from './DashboardScreen';
import { draftFieldsFor, useDraftSalesStore } from './DraftSalesStore';
import { emptySaleState } from './saleTypes';
import { api, cashier, server, signIn } from './testSupport';

function mockDashboard(body: Record<string, unknown>) {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/analytics/dashboard'), ({ request }) => {
      queries.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json(body);
    }),
  );
  return queries;
}

const empty = { todaySales: 0, todayProfit: 0, todayCount: 0, itemCount: 0, weeklyTrends: [], topSellingItems: [], categoryDistribution: [] };
const panelTitles = () => screen.getAllByRole('region').map((r) => r.getAttribute('aria-label'));

beforeEach(() => useDraftSalesStore.setState({ drafts: [] }));

describe('dashboard', () => {
  it.each([
    ['the user branch', cashier, { branchId: 'branch-1' }],
    ['the first business branch', { ...cashier, branchId: undefined }, { branchId: 'branch-1' }],
    ['no branch at all', { ...cashier, branchId: undefined, business: {} }, {}],
  ])('asks for %s', async (_name, user, expected) => {
    signIn(user);
    const queries = mockDashboard(empty);
    render(<DashboardScreen tabId="dashboard" />);
    await screen.findByText("Today's Sales");
    expect(queries).toEqual([expected]);
  });

  it('leaves out the panels with nothing to show', async () => {
    signIn();
    mockDashboard({ data: empty });
    render(<DashboardScreen tabId="dashboard" />);
    await screen.findByText("Today's Sales");
    expect(panelTitles()).toEqual(['Business Wellness', 'Draft Sales', 'Alerts & Notifications']);
    expect(screen.getByText('No saved drafts.')).toBeInTheDocument();
  });

  it('shows figures, top items rounded to the naira, and every panel when there is data', async () => {
    signIn();
    mockDashboard({
      todaySales: 1234567.5, todayProfit: 200, todayCount: 1234, itemCount: 60,
      weeklyTrends: [{ name: 'Mon', total: 5 }],
      topSellingItems: [{ id: 'x', name: 'Rice', quantitySold: 3, revenue: 1999.6 }, { id: 'y' }],
      categoryDistribution: [{ name: 'Food', value: 2 }],
    });
    render(<DashboardScreen tabId="dashboard" />);
    expect(await screen.findByText('₦1,234,567.5')).toBeInTheDocument();
    expect(screen.getByText('1,234')).toBeInTheDocument();
    const top = within(screen.getByRole('region', { name: 'Top Selling Items' }));
    expect(top.getByText('₦2,000')).toBeInTheDocument();
    expect(top.getByText('Unknown Item')).toBeInTheDocument();
    expect(panelTitles()).toEqual([
      'Revenue Trend', 'Business Wellness', 'Top Selling Items', 'Draft Sales', 'Alerts & Notifications', 'Category Distribution',
    ]);
  });

  it('lists five parked carts and how many more, and opens the till', async () => {
    signIn();
    mockDashboard(empty);
    for (let i = 0; i < 7; i++) useDraftSalesStore.getState().saveDraft(draftFieldsFor({ ...emptySaleState(), customerName: `C${i}` }, 'b'));
    const user = userEvent.setup();
    render(<DashboardScreen tabId="dashboard" />);
    const panel = within(await screen.findByRole('region', { name: 'Draft Sales' }));
    expect(panel.getAllByText(/— 0 items/)).toHaveLength(5);
    expect(panel.getByText('C6 — 0 items')).toBeInTheDocument(); // newest first
    expect(panel.getByText('+2 more in POS')).toBeInTheDocument();
    await user.click(panel.getByRole('button', { name: 'Open POS →' }));
    expect(useWorkspaceStore.getState().activeTabId).toBe('pos');
  });

  it('reloads when a sync completes', async () => {
    signIn();
    const queries = mockDashboard(empty);
    render(<DashboardScreen tabId="dashboard" />);
    await screen.findByText("Today's Sales");
    act(() => useCollectionsStore.setState({ lastSyncTime: Date.now() }));
    await waitFor(() => expect(queries).toHaveLength(2));
  });
}, 30_000);
