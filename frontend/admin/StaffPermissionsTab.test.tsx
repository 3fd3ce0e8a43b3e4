import { describe, expect, it } from 'vitest';
import { delay, http, HttpResponse } from 'msw';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { StaffPermissionsTab } from './StaffPermissionsTab';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

const staff = [
  { _id: 'owner', name: 'Ada', role: 'BUSINESS_OWNER' },
  { _id: 'kemi', name: 'Kemi', role: 'BRANCH_MANAGER', customPermissions: { view_inventory: true } },
  { _id: 'tolu', name: 'Tolu', role: 'SHOP_ATTENDANT' },
];

function mockService(permissions: Record<string, unknown>, { saveStatus = 200, slow = '' } = {}) {
  const saved: unknown[] = [];
  server.use(
    http.get(api('/users'), () => HttpResponse.json({ data: staff })),
    http.get(api('/users/:id/permissions'), async ({ params }) => {
      if (params.id === slow) await delay(150);
      return HttpResponse.json(permissions[params.id as string] ?? {});
    }),
    http.patch(api('/users/:id/permissions'), async ({ request }) => {
      saved.push(await request.json());
      return saveStatus === 200
        ? HttpResponse.json({ data: {} })
        : HttpResponse.json({ message: ['unknown permission fly'] }, { status: saveStatus });
    }),
  );
  return saved;
}

const switchFor = (label: string) => screen.getByRole('checkbox', { name: label });

describe('staff permissions', () => {
  it('lists staff without the owner and waits for a choice', async () => {
    signIn();
    mockService({});
    render(<StaffPermissionsTab />);
    expect(await screen.findByText('BRANCH MANAGER')).toBeInTheDocument();
    expect(screen.queryByText('Ada')).not.toBeInTheDocument();
    expect(screen.getByText('Select a staff member to manage their permissions.')).toBeInTheDocument();
  });

  it('sends every touched key, false ones included, and keys outside the catalogue unchanged', async () => {
    signIn();
    const saved = mockService({
      kemi: { data: { userId: 'kemi', permissions: { view_inventory: true, view_reports: false, fashion_orders: true } } },
    });
    const user = userEvent.setup();
    render(<StaffPermissionsTab />);
    await user.click(await screen.findByRole('button', { name: /Kemi/ }));
    await waitFor(() => expect(switchFor('View Inventory')).toBeChecked());
    await user.click(switchFor('View Inventory')); // true → false
    await user.click(switchFor('View Analytics')); // unset → true
    await user.click(switchFor('Create Sales (POS)'));
    await user.click(switchFor('Create Sales (POS)')); // on and off again → false
    await user.click(screen.getByRole('button', { name: 'Save Permissions for Kemi' }));
    await waitFor(() => expect(toasts()).toContain('Permissions updated for Kemi.'));
    expect(saved).toEqual([
      {
        permissions: { view_inventory: false, view_reports: false, fashion_orders: true, view_analytics: true, create_sales: false },
      },
    ]);
  });

  it('starts from the list’s copy when the service has no answer, and after a save from what was saved', async () => {
    signIn();
    const saved = mockService({});
    const user = userEvent.setup();
    render(<StaffPermissionsTab />);
    await user.click(await screen.findByRole('button', { name: /Kemi/ }));
    await waitFor(() => expect(switchFor('View Inventory')).toBeChecked());
    await user.click(switchFor('View Reports'));
    await user.click(screen.getByRole('button', { name: 'Save Permissions for Kemi' }));
    await waitFor(() => expect(saved).toHaveLength(1));
    await user.click(screen.getByRole('button', { name: /Tolu/ }));
    await waitFor(() => expect(switchFor('View Inventory')).not.toBeChecked());
    await user.click(screen.getByRole('button', { name: /Kemi/ }));
    await waitFor(() => expect(switchFor('View Reports')).toBeChecked());
  });

  it('ignores a late answer for a member no longer selected', async () => {
    signIn();
    mockService({ kemi: { permissions: { manage_inventory: true } }, tolu: { permissions: { view_reports: true } } }, { slow: 'kemi' });
    const user = userEvent.setup();
    render(<StaffPermissionsTab />);
    await user.click(await screen.findByRole('button', { name: /Kemi/ }));
    await user.click(screen.getByRole('button', { name: /Tolu/ }));
    await waitFor(() => expect(switchFor('View Reports')).toBeChecked());
    await new Promise((resolve) => setTimeout(resolve, 250));
    expect(switchFor('Manage Inventory')).not.toBeChecked();
    expect(screen.getByRole('button', { name: 'Save Permissions for Tolu' })).toBeInTheDocument();
  });

  it('a refused save keeps the switches as set, ready to save again', async () => {
    signIn();
    const saved = mockService({}, { saveStatus: 400 });
    const user = userEvent.setup();
    render(<StaffPermissionsTab />);
    await user.click(await screen.findByRole('button', { name: /Tolu/ }));
    await user.click(await screen.findByRole('checkbox', { name: 'View Expenses' }));
    await user.click(screen.getByRole('button', { name: 'Save Permissions for Tolu' }));
    await waitFor(() => expect(toasts()).toContain('unknown permission fly'));
    expect(switchFor('View Expenses')).toBeChecked();
    expect(saved).toHaveLength(1);
  });
});
