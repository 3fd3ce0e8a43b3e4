import { describe, expect, it } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { PageView, resolvePage } from './PageRegistry';
import type { PageProps, PageTable } from './pageTypes';
import { TabBar } from './TabBar';
import { useWorkspaceStore } from './WorkspaceStore';
import { signIn } from '../../test/session';

const Probe = ({ tabId, params }: PageProps) => <p>{`probe ${tabId} ${JSON.stringify(params ?? {})}`}</p>;
const pages: PageTable = { sales_history: Probe, item_detail: Probe, settings: Probe, fashion_customers: Probe };

describe('resolvePage', () => {
  it.each([
    ['sales_history', 'sales_history', 'view_sales_history', false],
    ['fashion_sales', 'sales_history', 'view_sales_history', false],
    ['fashion_measurements', 'fashion_customers', 'view_fashion_measurements', false],
    ['item_detail:abc', 'item_detail', 'view_inventory', false],
    ['customer_detail:c1', null, 'view_customers', false],
    ['sale_detail:s1', null, undefined, false],
    ['branches', null, undefined, true],
    ['branch_detail:b1', null, undefined, true], // a restored detail tab stays the owner's, like its list
    ['insights', null, undefined, false],
  ])('%s', (tabId, screenKey, permission, ownerOnly) => {
    const resolved = resolvePage(tabId, undefined, pages);
    expect(resolved.Screen).toBe(screenKey ? pages[screenKey] : null);
    expect(resolved.permission).toBe(permission);
    expect(resolved.ownerOnly).toBe(ownerOnly);
  });

  it('staff_permissions opens the settings screen on its staff tab', () => {
    expect(resolvePage('staff_permissions', undefined, pages).params).toEqual({ tab: 'staff' });
  });
});

describe('PageView', () => {
  it('an unknown or unbuilt page shows "Work in Progress: " and its id', () => {
    signIn({ role: 'BUSINESS_OWNER' });
    render(<PageView tabId="requests" pages={pages} />);
    expect(screen.getByText('Work in Progress: requests')).toBeInTheDocument();
  });

  it('a detail page gets its params, gated like its list page', () => {
    signIn({ role: 'SHOP_ATTENDANT', customPermissions: { view_inventory: true } });
    const { unmount } = render(<PageView tabId="item_detail:i1" params={{ itemId: 'i1' }} pages={pages} />);
    expect(screen.getByText('probe item_detail:i1 {"itemId":"i1"}')).toBeInTheDocument();
    unmount();
    signIn({ role: 'SHOP_ATTENDANT', customPermissions: {} });
    render(<PageView tabId="item_detail:i1" params={{ itemId: 'i1' }} pages={pages} />);
    expect(screen.getByText('Access Restricted')).toBeInTheDocument();
  });

  it('an owner-only page restored for staff shows Access Restricted', () => {
    signIn({ role: 'BRANCH_MANAGER', customPermissions: { view_inventory: true } });
    render(<PageView tabId="audit_logs" pages={pages} />);
    expect(screen.getByText('Access Restricted')).toBeInTheDocument();
  });
});

describe('TabBar', () => {
  function Counter() {
    const [text, setText] = useState('');
    return <input aria-label="Note" value={text} onChange={(e) => setText(e.target.value)} />;
  }

  it('keeps hidden pages mounted with their state; × closes without activating', async () => {
    signIn({ role: 'BUSINESS_OWNER' });
    // Pages are read from the feature tables; swap in test screens for two keys.
    const registry = await import('./PageRegistry');
    Object.assign(registry.allPages, { referrals: Counter });
    useWorkspaceStore.setState({ openTabs: [{ id: 'dashboard', title: 'Dashboard' }], activeTabId: 'dashboard' });
    act(() => useWorkspaceStore.getState().openTab('referrals'));
    render(<TabBar />);

    await userEvent.type(screen.getByLabelText('Note'), 'kept');
    await userEvent.click(screen.getByRole('tab', { name: /Dashboard/ }));
    expect(screen.getByLabelText('Note')).not.toBeVisible();
    await userEvent.click(screen.getByRole('tab', { name: /Referrals/ }));
    expect(screen.getByLabelText('Note')).toHaveValue('kept');

    await userEvent.click(screen.getByRole('button', { name: 'Close Dashboard' }));
    expect(useWorkspaceStore.getState().openTabs.map((t) => t.id)).toEqual(['referrals']);
    expect(useWorkspaceStore.getState().activeTabId).toBe('referrals');
    delete (registry.allPages as Record<string, unknown>).referrals;
  });
});
