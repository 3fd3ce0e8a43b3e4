import { describe, expect, it } from 'vitest';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { NavRail } from './NavRail';
import { useWorkspaceStore } from './WorkspaceStore';
import { useSessionStore } from '../session/SessionStore';
import { signIn } from '../../test/session';
import { filterNavMenu, StandardNavMenu } from './navMenus';

const nav = () => screen.getByRole('navigation', { name: 'Navigation' });
const expandAll = () => useWorkspaceStore.setState({ expandedNavGroups: ['sales', 'inventory', 'finance', 'tailoring', 'fashion_inventory_group'] });

describe('NavRail', () => {
  it('an owner sees the whole standard menu and the Business Management section', () => {
    signIn({ role: 'BUSINESS_OWNER', onboardingBusinessType: 'POS' });
    expandAll();
    render(<NavRail />);
    for (const label of ['Dashboard', 'POS', 'Stock List', 'Suppliers', 'Creditors', 'Reports', 'Settings', 'Branches', 'Audit Logs', 'Logout'])
      expect(within(nav()).getByRole('button', { name: label })).toBeInTheDocument();
    expect(within(nav()).getByText('Business Management')).toBeInTheDocument();
  });

  it('staff see only permitted entries; an emptied group disappears but its section stays', () => {
    signIn({ role: 'SHOP_ATTENDANT', onboardingBusinessType: 'POS', customPermissions: { create_sales: true } });
    expandAll();
    render(<NavRail />);
    expect(within(nav()).getByRole('button', { name: 'POS' })).toBeInTheDocument();
    expect(within(nav()).queryByRole('button', { name: 'Sales History' })).toBeNull();
    // Every Inventory child needs a permission: the group goes, "Operations" remains.
    expect(within(nav()).queryByRole('button', { name: 'Inventory' })).toBeNull();
    expect(within(nav()).getByText('Operations')).toBeInTheDocument();
    expect(within(nav()).queryByRole('button', { name: 'Reports' })).toBeNull();
    // Pages without a permission entry stay.
    expect(within(nav()).getByRole('button', { name: 'Referrals' })).toBeInTheDocument();
    expect(within(nav()).getByRole('button', { name: 'Creditors' })).toBeInTheDocument();
    expect(within(nav()).queryByText('Business Management')).toBeNull();
  });

  it('a FASHION business gets the tailoring menu; staff without tailoring keys lose the orders group', () => {
    signIn({
      role: 'SHOP_ATTENDANT',
      onboardingBusinessType: 'FASHION',
      customPermissions: { create_sales: true, view_sales_history: true },
    });
    expandAll();
    render(<NavRail />);
    expect(within(nav()).getByRole('button', { name: 'Fashion POS' })).toBeInTheDocument();
    expect(within(nav()).getByRole('button', { name: 'Sales History' })).toBeInTheDocument();
    expect(within(nav()).queryByRole('button', { name: /Tailoring & Orders/ })).toBeNull();
    expect(within(nav()).queryByRole('button', { name: 'Customers' })).toBeNull();
  });

  it('clicks open pages and toggle groups; a collapsed group holding the active page is marked', async () => {
    signIn({ role: 'BUSINESS_OWNER' });
    render(<NavRail />);
    await userEvent.click(screen.getByRole('button', { name: 'POS' }));
    expect(useWorkspaceStore.getState().activeTabId).toBe('pos');
    expect(useWorkspaceStore.getState().openTabs.at(-1)).toEqual({ id: 'pos', title: 'POS' });
    const sales = screen.getByRole('button', { name: 'Sales' });
    expect(sales).not.toHaveClass('active');
    await userEvent.click(sales);
    expect(screen.queryByRole('button', { name: 'POS' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Sales' })).toHaveClass('active');
    await userEvent.click(screen.getByRole('button', { name: 'Customers' }));
    expect(screen.getByRole('button', { name: 'Customers' })).toHaveAttribute('aria-current', 'page');
  });

  it('Logout closes the session', async () => {
    signIn({ role: 'BUSINESS_OWNER' });
    render(<NavRail />);
    await userEvent.click(screen.getByRole('button', { name: 'Logout' }));
    expect(useSessionStore.getState().isAuthenticated).toBe(false);
  });
});

describe('filterNavMenu', () => {
  it('keeps every section even when nothing may be opened', () => {
    const filtered = filterNavMenu(StandardNavMenu, () => false);
    expect(filtered.map((e) => e.label)).toEqual(['Operations', 'Finance & Analytics', 'System']);
  });
});
