import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { accessFor } from './AccessControl';
import { AccessGate } from './AccessGate';
import { PermissionCatalogue } from './catalogue';
import { signIn } from '../../test/session';

describe('accessFor', () => {
  it.each([
    ['a true grant', { role: 'SHOP_ATTENDANT', customPermissions: { create_sales: true } }, true],
    ['"true" as text', { role: 'SHOP_ATTENDANT', customPermissions: { create_sales: 'true' } }, false],
    ['1', { role: 'SHOP_ATTENDANT', customPermissions: { create_sales: 1 } }, false],
    ['false', { role: 'BRANCH_MANAGER', customPermissions: { create_sales: false } }, false],
    ['no permissions object', { role: 'BRANCH_MANAGER' }, false],
    ['an owner with nothing granted', { role: 'BUSINESS_OWNER', customPermissions: {} }, true],
    ['a super admin with nothing granted', { role: 'SUPER_ADMIN' }, true],
    ['a finance admin (not exempt)', { role: 'FINANCE_ADMIN' }, false],
  ])('%s → %s', (_name, user, granted) => {
    expect(accessFor(user).hasPermission('create_sales')).toBe(granted);
  });

  it('owner view is BUSINESS_OWNER or SUPER_ADMIN only; no user passes nothing', () => {
    expect(['BUSINESS_OWNER', 'SUPER_ADMIN', 'BRANCH_MANAGER', 'SUPPORT_ADMIN'].map((role) => accessFor({ role }).isOwnerView)).toEqual([
      true,
      true,
      false,
      false,
    ]);
    const none = accessFor(null);
    expect([none.isOwnerView, none.hasPermission('view_reports'), none.hasRole('BUSINESS_OWNER')]).toEqual([false, false, false]);
    expect(accessFor({ role: 'BRANCH_MANAGER' }).hasRole('SHOP_ATTENDANT', 'BRANCH_MANAGER')).toBe(true);
  });

  it('the catalogue holds 25 distinct keys in eight groups', () => {
    const keys = PermissionCatalogue.flatMap((g) => g.permissions.map((p) => p.key));
    expect(PermissionCatalogue).toHaveLength(8);
    expect(new Set(keys).size).toBe(25);
  });
});

describe('AccessGate', () => {
  const attendant = { role: 'SHOP_ATTENDANT', customPermissions: { create_sales: true } };

  it.each([
    ['granted permission', attendant, { permission: 'create_sales' }, true],
    ['missing permission', attendant, { permission: 'view_sales_history' }, false],
    ['owner-only page for staff', attendant, { ownerOnly: true }, false],
    ['owner-only page for the owner', { role: 'BUSINESS_OWNER' }, { ownerOnly: true }, true],
    ['no check at all', attendant, {}, true],
  ])('%s', (_name, user, gate, shown) => {
    signIn(user);
    render(
      <AccessGate {...gate}>
        <p>secret page</p>
      </AccessGate>,
    );
    expect(screen.queryByText('secret page') !== null).toBe(shown);
    if (!shown) {
      expect(screen.getByText('Access Restricted')).toBeInTheDocument();
      expect(screen.getByText("You don't have permission to view this page.")).toBeInTheDocument();
      expect(screen.getByText('Ask your business owner to grant you this permission from Settings → Staff & Permissions.')).toBeInTheDocument();
    }
  });
});
