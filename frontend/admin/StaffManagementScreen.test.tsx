import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { StaffManagementScreen } from './StaffManagementScreen';
import type { StaffMember } from './staffRecords';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);

function mockStaff(initial: StaffMember[]) {
  let members = initial;
  const writes: Array<{ method: string; path: string; body: unknown }> = [];
  const record = async (request: Request) => {
    const text = await request.text();
    writes.push({ method: request.method, path: new URL(request.url).pathname.replace(/^.*\/api\/v1/, ''), body: text ? JSON.parse(text) : undefined });
  };
  server.use(
    http.get(api('/users'), () => HttpResponse.json({ data: members })),
    http.get(api('/branches'), () => HttpResponse.json({ data: [{ _id: 'b1', branchName: 'Lekki Branch' }] })),
    http.post(api('/users'), async ({ request }) => {
      await record(request);
      return HttpResponse.json({ message: 'Staff member added.' }, { status: 201 });
    }),
    http.patch(api('/users/:id'), async ({ request }) => {
      await record(request);
      return HttpResponse.json({ data: {} });
    }),
    http.patch(api('/users/:id/disable'), async ({ request, params }) => {
      await record(request);
      members = members.map((m) => (m._id === params.id ? { ...m, status: 'disabled' } : m));
      return HttpResponse.json({ data: {} });
    }),
    http.patch(api('/users/:id/reset-password'), async ({ request }) => {
      await record(request);
      return HttpResponse.json({ message: 'ok' });
    }),
  );
  return writes;
}

const owner: StaffMember = { _id: 'owner', name: 'Ada Okafor', email: 'owner@shop.ng', role: 'BUSINESS_OWNER' };
const kemi: StaffMember = {
  _id: 'kemi',
  name: 'Kemi Balogun',
  email: 'kemi@shop.ng',
  phone: '0803',
  role: 'BRANCH_MANAGER',
  branchId: { _id: 'b1', branchName: 'Lekki Branch' },
  status: 'active',
};
const musa: StaffMember = { _id: 'musa', name: 'Musa', email: 'musa@shop.ng', role: 'FINANCE_ADMIN', branchId: null, status: 'disabled' };

describe('staff management', () => {
  it('lists the staff without the owner, with role, branch and status', async () => {
    signIn();
    mockStaff([owner, kemi, musa]);
    render(<StaffManagementScreen tabId="staff_management" />);
    const rows = (await screen.findAllByRole('row')).slice(1);
    expect(rows).toHaveLength(2);
    expect(screen.queryByText('Ada Okafor')).not.toBeInTheDocument();
    await waitFor(() => expect(within(rows[0]).getByText('Lekki Branch')).toBeInTheDocument());
    expect(within(rows[0]).getByText('Branch Manager')).toBeInTheDocument();
    expect(within(rows[0]).getByRole('button', { name: 'Disable' })).toBeInTheDocument();
    expect(within(rows[1]).getByText('FINANCE ADMIN')).toBeInTheDocument();
    expect(within(rows[1]).getByText('All Branches')).toBeInTheDocument();
    expect(within(rows[1]).getByText('—')).toBeInTheDocument(); // no phone
    expect(within(rows[1]).getByText('disabled')).toHaveClass('badge-warning');
    expect(within(rows[1]).getByRole('button', { name: 'Enable' })).toBeInTheDocument();
  });

  it('adds with a blank password and branch sent as empty texts; edits never send a password', async () => {
    signIn();
    const writes = mockStaff([kemi]);
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await screen.findByText('Kemi Balogun');

    await user.click(screen.getByRole('button', { name: '+ Add Staff' }));
    const add = screen.getByRole('dialog');
    expect(within(add).getByText('Add New Staff Member')).toBeInTheDocument();
    await user.type(within(add).getByLabelText('Full Name'), 'Tunde');
    await user.type(within(add).getByLabelText('Email'), 'tunde@shop.ng');
    await user.type(within(add).getByLabelText('Phone'), '0805');
    await user.click(within(add).getByRole('button', { name: 'Save Staff Member' }));
    await waitFor(() => expect(toasts()).toContain('Staff member added.'));
    expect(writes[0]).toEqual({
      method: 'POST',
      path: '/users',
      body: { name: 'Tunde', email: 'tunde@shop.ng', phone: '0805', password: '', role: 'SHOP_ATTENDANT', branchId: '' },
    });
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    // A password typed while adding must not travel with a later edit.
    await user.click(screen.getByRole('button', { name: '+ Add Staff' }));
    await user.type(screen.getByLabelText('Password (leave blank to auto-generate)'), 'secret-123');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.click(screen.getByRole('button', { name: 'Edit' }));
    const edit = screen.getByRole('dialog');
    expect(within(edit).getByLabelText('Email')).toHaveAttribute('readonly');
    expect(within(edit).queryByLabelText(/Password/)).not.toBeInTheDocument();
    await user.click(within(edit).getByRole('button', { name: 'Save Staff Member' }));
    await waitFor(() => expect(toasts()).toContain('Staff member updated.'));
    expect(writes[1]).toEqual({
      method: 'PATCH',
      path: '/users/kemi',
      body: { name: 'Kemi Balogun', email: 'kemi@shop.ng', phone: '0803', role: 'BRANCH_MANAGER', branchId: 'b1' },
    });
  });

  it('keeps the dialog and its entries when the service refuses, with its message', async () => {
    signIn();
    mockStaff([]);
    server.use(
      http.post(api('/users'), () => HttpResponse.json({ message: 'A user with the email x@shop.ng already exists.' }, { status: 409 })),
    );
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await screen.findByText('No staff members yet. Add one!');
    await user.click(screen.getByRole('button', { name: '+ Add Staff' }));
    await user.type(screen.getByLabelText('Full Name'), 'X');
    await user.type(screen.getByLabelText('Email'), 'x@shop.ng');
    await user.type(screen.getByLabelText('Phone'), '1');
    await user.click(screen.getByRole('button', { name: 'Save Staff Member' }));
    await waitFor(() => expect(toasts()).toContain('A user with the email x@shop.ng already exists.'));
    expect(screen.getByLabelText('Full Name')).toHaveValue('X');
  });

  it.each([
    ['  new-pass-1  ', { newPassword: 'new-pass-1' }],
    ['   ', undefined],
  ])('resetting with %j sends %j', async (entry, sent) => {
    signIn();
    const writes = mockStaff([kemi]);
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await user.click(await screen.findByRole('button', { name: 'Reset Password' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Reset Password — Kemi Balogun')).toBeInTheDocument();
    await user.type(within(dialog).getByLabelText('New password'), entry);
    await user.click(within(dialog).getByRole('button', { name: 'Reset Password' }));
    if (sent) {
      await waitFor(() => expect(toasts()).toContain('Password reset for Kemi Balogun.'));
      expect(writes).toEqual([{ method: 'PATCH', path: '/users/kemi/reset-password', body: sent }]);
      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    } else {
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(writes).toEqual([]);
      expect(screen.getByRole('dialog')).toBeInTheDocument();
    }
  });

  it('disabling reloads the list, which then offers "Enable"', async () => {
    signIn();
    mockStaff([kemi]);
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await user.click(await screen.findByRole('button', { name: 'Disable' }));
    expect(await screen.findByRole('button', { name: 'Enable' })).toBeInTheDocument();
    expect(toasts()).toContain("Kemi Balogun's access disabled.");
  });

  it('a refused removal keeps the confirmation open with the service’s message', async () => {
    signIn();
    mockStaff([kemi]);
    server.use(http.delete(api('/users/:id'), () => HttpResponse.json({ message: 'Not allowed today.' }, { status: 403 })));
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await user.click(await screen.findByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Remove "Kemi Balogun" from your team? This cannot be undone.')).toBeInTheDocument();
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toasts()).toContain('Not allowed today.'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });
});
