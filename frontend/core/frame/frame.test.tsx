import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { CommandPalette } from './CommandPalette';
import { filterCommands } from './paletteCommands';
import { StatusBar } from './StatusBar';
import { Toolbar } from './Toolbar';
import { Ribbon } from './Ribbon';
import { NotificationsPanel } from './NotificationsPanel';
import { QuickActionButton } from './QuickActionButton';
import { registerPendingSource } from './pendingSources';
import { RibbonActions, useRibbonAction } from './ribbonActions';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { useMutationQueue } from '../offline/MutationQueue';
import { useCollectionsStore } from '../sync/CollectionsStore';
import { CASHIER, setOnline, signIn } from '../../test/session';

const ws = () => useWorkspaceStore.getState();

describe('command palette', () => {
  it.each([
    ['', 9],
    ['act', 4],
    ['ACT', 4],
    ['open', 4],
    ['invoice', 2],
    ['xyz', 0],
  ])('query %j lists %i commands', (query, count) => {
    expect(filterCommands(query)).toHaveLength(count);
  });

  it('Ctrl+K opens it with an empty query; arrows stop at the ends; Enter opens the page and closes', async () => {
    signIn();
    render(<CommandPalette />);
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    const input = await screen.findByPlaceholderText('Type a command or search...');
    expect(input).toHaveFocus();
    const selected = () => screen.getByRole('option', { selected: true }).textContent;
    expect(selected()).toBe('Go to Dashboard');
    await userEvent.keyboard('{ArrowUp}');
    expect(selected()).toBe('Go to Dashboard');
    await userEvent.type(input, 'act');
    await userEvent.keyboard('{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}');
    expect(selected()).toBe('Add Expense');
    await userEvent.keyboard('{ArrowUp}{Enter}');
    expect(ws().activeTabId).toBe('customers');
    expect(ws().showCommandPalette).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('typing resets the selection; no result shows a message and Enter does nothing; Escape closes', async () => {
    signIn();
    render(<CommandPalette />);
    act(() => ws().openCommandPalette());
    const input = screen.getByPlaceholderText('Type a command or search...');
    await userEvent.keyboard('{ArrowDown}{ArrowDown}');
    await userEvent.type(input, 'o');
    expect(screen.getByRole('option', { selected: true })).toHaveTextContent('Go to Dashboard');
    await userEvent.clear(input);
    await userEvent.type(input, 'xyz{Enter}');
    expect(screen.getByText('No results found')).toBeInTheDocument();
    expect(ws().openTabs.map((t) => t.id)).toEqual(['dashboard']);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(ws().showCommandPalette).toBe(false);
  });

  it('opens afresh: the query of the last opening is gone; a click on the dark layer closes', async () => {
    signIn();
    render(<CommandPalette />);
    act(() => ws().openCommandPalette());
    await userEvent.type(screen.getByPlaceholderText('Type a command or search...'), 'pos');
    fireEvent.click(screen.getByTestId('palette-layer'));
    expect(ws().showCommandPalette).toBe(false);
    act(() => ws().openCommandPalette());
    expect(screen.getByPlaceholderText('Type a command or search...')).toHaveValue('');
    await userEvent.click(screen.getByText('Open Reports'));
    expect(ws().activeTabId).toBe('reports');
  });
});

describe('status bar', () => {
  const queued = (n: number) =>
    Array.from({ length: n }, (_, i) => ({
      localId: `offline-mutation-1-${i}`,
      feature: 'inventory',
      operation: 'update',
      method: 'PATCH',
      path: `/inventory/${i}`,
      displaySnapshot: {},
      createdAt: new Date().toISOString(),
    }));

  it.each([
    [0, 0, '0 Pending Syncs'],
    [0, 1, '1 Pending Sync'],
    [1, 0, '1 Pending Sync'],
    [1, 1, '2 Pending Syncs'],
  ])('%i queued mutations + %i queued sales → %s', (mutations, sales, text) => {
    useMutationQueue.setState({ mutations: queued(mutations) as never });
    registerPendingSource('test-sales', { entries: () => Array.from({ length: sales }, (_, i) => ({ key: `s${i}`, what: 'Sale', createdAt: '' })), subscribe: () => () => {} });
    render(<StatusBar />);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.getByText('Kudiro v3.0.0')).toBeInTheDocument();
    registerPendingSource('test-sales', { entries: () => [], subscribe: () => () => {} });
  });

  it('says whose entries wait, lists them in the pending panel, and follows the session', async () => {
    const stamped = (localId: string, userId: string, userName: string) => ({
      localId, feature: 'inventory', operation: 'update', method: 'PATCH', path: `/inventory/${localId}`,
      displaySnapshot: {}, createdAt: '2026-03-05T10:00:00.000Z', userId, userName, businessScope: 'business:business-1',
    });
    useMutationQueue.setState({
      mutations: [
        stamped('m1', 'user-owner-1', 'Ada Owner'),
        stamped('m2', 'user-cashier-1', 'Chidi Cashier'),
        stamped('m3', 'user-owner-1', 'Ada Owner'),
        { ...stamped('m4', '', ''), userId: undefined, userName: undefined },
      ] as never,
    });
    signIn();
    render(<StatusBar />);
    await userEvent.click(screen.getByRole('button', { name: '4 pending: 2 yours, 1 Chidi\'s, 1 unassigned' }));
    const panel = screen.getByRole('complementary', { name: 'Pending syncs' });
    expect(panel).toHaveTextContent('Chidi Cashier\'s');
    expect(panel).toHaveTextContent('Sent from this session for Chidi Cashier');
    expect(panel).toHaveTextContent('Sent from this session as the owner\'s');
    expect(screen.getAllByText('update inventory')).toHaveLength(4);

    act(() => signIn(CASHIER));
    expect(screen.getByText('4 pending: 1 yours, 2 Ada\'s, 1 unassigned')).toBeInTheDocument();
    expect(panel).toHaveTextContent('Waits for Ada Owner or the owner to sign in');
    expect(panel).toHaveTextContent('Waits for the owner to sign in');
    await userEvent.click(screen.getByRole('button', { name: 'Close pending syncs' }));
    expect(screen.queryByRole('complementary', { name: 'Pending syncs' })).not.toBeInTheDocument();
  });

  it('follows the online flag and a growing queue', () => {
    render(<StatusBar />);
    expect(screen.getByText('Connected')).toBeInTheDocument();
    act(() => setOnline(false));
    expect(screen.getByText('Offline')).toBeInTheDocument();
    act(() => useMutationQueue.setState({ mutations: queued(3) as never }));
    expect(screen.getByText('3 Pending Syncs')).toBeInTheDocument();
    expect(screen.getByText(/^Last Sync: /)).toBeInTheDocument();
  });
});

describe('toolbar', () => {
  it.each([
    [{ ownerName: 'ada obi', email: 'ada@shop.ng' }, 'AD', 'ada obi', 'ada@shop.ng'],
    // A cashier's record names the owner too: the toolbar shows the cashier.
    [{ name: 'Chidi Eze', ownerName: 'Ada Okafor', email: 'cashier@shop.ng' }, 'CH', 'Chidi Eze', 'cashier@shop.ng'],
    [{ businessName: 'Mama Put', email: 'zed@shop.ng' }, 'ZE', 'Mama Put', 'zed@shop.ng'],
    [{}, 'U', 'User', 'owner@example.com'],
  ])('profile of %j', (user, initials, name, email) => {
    signIn({ role: 'BUSINESS_OWNER', ...user });
    render(<Toolbar />);
    expect(screen.getByText(initials)).toBeInTheDocument();
    expect(screen.getByText(name)).toBeInTheDocument();
    expect(screen.getByText(email)).toBeInTheDocument();
  });

  it('opens pages, the palette and the notifications; shows the unread dot', async () => {
    signIn();
    render(<Toolbar />);
    await userEvent.click(screen.getByRole('button', { name: '+ Sale' }));
    expect(ws().activeTabId).toBe('pos');
    await userEvent.click(screen.getByPlaceholderText('Search Everything...'));
    expect(ws().showCommandPalette).toBe(true);
    expect(screen.queryByTestId('unread-dot')).toBeNull();
    act(() => useWorkspaceStore.setState({ notifications: [{ id: '1', type: 'warning', icon: 'Bell', message: 'm', time: 't', read: false }] }));
    expect(screen.getByTestId('unread-dot')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Notifications' }));
    expect(ws().showNotifications).toBe(true);
  });

  it('Sync Data runs the full sync', async () => {
    signIn();
    const syncAll = vi.fn().mockResolvedValue(undefined);
    useCollectionsStore.setState({ syncAll });
    render(<Toolbar />);
    await userEvent.click(screen.getByRole('button', { name: 'Sync Data' }));
    expect(syncAll).toHaveBeenCalledTimes(1);
  });
});

describe('ribbon', () => {
  function StockListStandIn({ onAdd }: { onAdd: () => void }) {
    useRibbonAction(RibbonActions.addStockItem, onAdd);
    return null;
  }

  it('changes with the active page and runs its actions', async () => {
    signIn();
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    useWorkspaceStore.setState({ cart: [{ id: 1 }] });
    render(<Ribbon />);
    expect(screen.getByRole('button', { name: 'This Week' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Today' }));
    expect(alert).toHaveBeenLastCalledWith('Feature coming soon in the next update!');

    act(() => ws().openTab('pos'));
    await userEvent.click(screen.getByRole('button', { name: 'New Sale' }));
    expect(ws().cart).toEqual([]);
    expect(alert).toHaveBeenLastCalledWith('Cart cleared for a new sale.');
    await userEvent.click(screen.getByRole('button', { name: 'Open Drawer' }));
    expect(alert).toHaveBeenLastCalledWith('Drawer open command sent to printer/hub.');
    await userEvent.click(screen.getByRole('button', { name: 'Refund' }));
    expect(ws().activeTabId).toBe('sales_history');
    expect(screen.getByRole('button', { name: 'Refresh Data' })).toBeInTheDocument();
    alert.mockRestore();
  });

  it.each([
    ['an owner', { role: 'BUSINESS_OWNER' }, 1],
    ['staff who may manage stock', { role: 'SHOP_ATTENDANT', customPermissions: { view_inventory: true, manage_inventory: true } }, 1],
    ['staff who may only view stock', { role: 'SHOP_ATTENDANT', customPermissions: { view_inventory: true } }, 0],
  ])('"Add Item" reaches the stock list for %s', async (_name, user, calls) => {
    signIn(user);
    const onAdd = vi.fn();
    act(() => ws().openTab('inventory_main'));
    render(
      <>
        <Ribbon />
        <StockListStandIn onAdd={onAdd} />
      </>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Add Item' }));
    expect(onAdd).toHaveBeenCalledTimes(calls);
  });
});

describe('notifications panel and quick actions', () => {
  it('shows the empty state and closes by its × and its dimming layer', async () => {
    render(<NotificationsPanel />);
    act(() => ws().toggleNotifications());
    expect(screen.getByText('No notifications')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Close notifications' }));
    expect(ws().showNotifications).toBe(false);
    act(() => ws().toggleNotifications());
    await userEvent.click(screen.getByTestId('notifications-dim'));
    expect(ws().showNotifications).toBe(false);
  });

  it('marks a clicked notification read', async () => {
    useWorkspaceStore.setState({
      showNotifications: true,
      notifications: [{ id: 'n1', type: 'danger', icon: 'TriangleAlert', message: 'Rice is low', time: '09:00', read: false }],
    });
    render(<NotificationsPanel />);
    await userEvent.click(screen.getByText('Rice is low'));
    expect(ws().notifications[0].read).toBe(true);
    expect(ws().unreadCount()).toBe(0);
  });

  it('the quick-action menu lists five pages, opens one and closes', async () => {
    render(<QuickActionButton />);
    await userEvent.click(screen.getByRole('button', { name: 'Quick actions' }));
    const labels = screen.getAllByRole('listitem').map((li) => li.textContent);
    expect(labels).toEqual(['Add Expense', 'Add Item', 'New Customer', 'New Invoice', 'New Sale']);
    await userEvent.click(screen.getByRole('button', { name: 'Add Expense' }));
    expect(ws().activeTabId).toBe('expenses');
    expect(ws().showFab).toBe(false);
    expect(screen.queryByRole('list')).toBeNull();
  });

  it.each([
    ['pos', false],
    ['fashion_pos', false],
    ['dashboard', true],
    ['inventory_main', true],
  ])('the quick-action button on %s is shown: %s', (page, shown) => {
    act(() => ws().openTab(page));
    render(<QuickActionButton />);
    expect(screen.queryByRole('button', { name: 'Quick actions' }) !== null).toBe(shown);
  });
});
