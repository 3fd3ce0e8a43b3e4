import { describe, expect, it, vi } from 'vitest';
import { useWorkspaceStore, WORKSPACE_STORAGE_KEY } from './WorkspaceStore';

const store = () => useWorkspaceStore.getState();
const ids = () => store().openTabs.map((t) => t.id);

describe('tabs', () => {
  it('opening a page twice keeps one tab and only activates it', () => {
    store().openTab('customers');
    store().openTab('pos');
    store().openTab('customers');
    expect(ids()).toEqual(['dashboard', 'customers', 'pos']);
    expect(store().activeTabId).toBe('customers');
  });

  it('a reopened detail tab keeps the title and params of its first opening', () => {
    store().openTab('sale_detail:s1', { title: 'INV-001', params: { saleId: 's1' } });
    store().openTab('dashboard');
    store().openTab('sale_detail:s1', { title: 'Order', params: { saleId: 'other' } });
    const tab = store().openTabs.find((t) => t.id === 'sale_detail:s1');
    expect(tab).toEqual({ id: 'sale_detail:s1', title: 'INV-001', params: { saleId: 's1' } });
    expect(store().activeTabId).toBe('sale_detail:s1');
  });

  it.each([
    ['pos', undefined, 'POS'],
    ['staff_permissions', undefined, 'Staff & Permissions'],
    ['fashion_pos', undefined, 'fashion_pos'],
    ['customers', { title: 'Clients' }, 'Clients'],
  ])('%s is titled %s', (id, options, title) => {
    store().openTab(id, options as { title?: string } | undefined);
    expect(store().openTabs.at(-1)?.title).toBe(title);
  });

  it('closing the active middle tab activates the last tab, not a neighbour', () => {
    store().openTab('pos');
    store().openTab('customers');
    store().setActiveTab('pos');
    store().closeTab('pos');
    expect(ids()).toEqual(['dashboard', 'customers']);
    expect(store().activeTabId).toBe('customers');
  });

  it('closing an inactive tab keeps the active one; the last tab cannot close', () => {
    store().openTab('pos');
    store().closeTab('dashboard');
    expect(store().activeTabId).toBe('pos');
    store().closeTab('pos');
    expect(ids()).toEqual(['pos']);
    expect(store().activeTabId).toBe('pos');
  });
});

describe('interface state', () => {
  it('toggles groups, theme, palette, quick actions; counts unread notifications', () => {
    store().toggleNavGroup('inventory');
    store().toggleNavGroup('sales');
    expect(store().expandedNavGroups).toEqual(['inventory']);
    useWorkspaceStore.setState({
      notifications: [
        { id: 'a', type: 'danger', icon: 'Bell', message: 'Low stock', time: 'now', read: false },
        { id: 'b', type: 'info', icon: 'Bell', message: 'Hello', time: 'now', read: false },
      ],
    });
    store().markNotificationRead('a');
    expect(store().unreadCount()).toBe(1);
    store().toggleTheme();
    store().openCommandPalette();
    store().toggleFab();
    expect([store().theme, store().showCommandPalette, store().showFab]).toEqual([true, true, true]);
  });
});

describe('persistence under "kudiro-workspace"', () => {
  it('stores only the tabs and the active tab, in the version-0 envelope', () => {
    store().openTab('item_detail:i9', { title: 'Rice', params: { itemId: 'i9', itemName: 'Rice' } });
    store().toggleTheme();
    const entry = JSON.parse(localStorage.getItem(WORKSPACE_STORAGE_KEY)!);
    expect(entry).toEqual({
      version: 0,
      state: {
        openTabs: [
          { id: 'dashboard', title: 'Dashboard' },
          { id: 'item_detail:i9', title: 'Rice', params: { itemId: 'i9', itemName: 'Rice' } },
        ],
        activeTabId: 'item_detail:i9',
      },
    });
  });

  it('a restart brings the tabs back, but dark mode and open groups start over', () => {
    store().openTab('pos');
    store().toggleTheme();
    store().toggleNavGroup('finance');
    useWorkspaceStore.rehydrate();
    expect(ids()).toEqual(['dashboard', 'pos']);
    expect(store().activeTabId).toBe('pos');
    expect(store().theme).toBe(false);
    expect(store().expandedNavGroups).toEqual(['sales']);
  });

  it.each([
    ['version 1', JSON.stringify({ state: { openTabs: [{ id: 'pos', title: 'POS' }], activeTabId: 'pos' }, version: 1 })],
    ['unreadable text', '{not json'],
  ])('an entry with %s is ignored and the workspace starts on the dashboard', (_name, text) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(WORKSPACE_STORAGE_KEY, text);
    useWorkspaceStore.rehydrate();
    expect(ids()).toEqual(['dashboard']);
    expect(store().activeTabId).toBe('dashboard');
    error.mockRestore();
  });

  it('a stored entry with only some fields keeps the initial value of the others', () => {
    localStorage.setItem(WORKSPACE_STORAGE_KEY, JSON.stringify({ state: { activeTabId: 'reports' }, version: 0 }));
    useWorkspaceStore.rehydrate();
    expect(ids()).toEqual(['dashboard']);
    expect(store().activeTabId).toBe('reports');
  });
});
