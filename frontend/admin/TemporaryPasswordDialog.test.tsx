import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { StaffManagementScreen } from './StaffManagementScreen';
import type { StaffMember } from './staffRecords';

const kemi: StaffMember = { _id: 'kemi', name: 'Kemi Balogun', email: 'kemi@shop.ng', role: 'SHOP_ATTENDANT', status: 'active' };

/** The staff routes, answering writes with `extra` (the service's temporaryPassword, or nothing). */
function mockStaff(extra: Record<string, unknown>) {
  const resets: unknown[] = [];
  server.use(
    http.get(api('/users'), () => HttpResponse.json({ data: [kemi] })),
    http.get(api('/branches'), () => HttpResponse.json({ data: [] })),
    http.post(api('/users'), () => HttpResponse.json({ message: 'Staff member added.', ...extra }, { status: 201 })),
    http.patch(api('/users/:id/reset-password'), async ({ request }) => {
      resets.push(await request.json());
      return HttpResponse.json({ message: 'Password reset for Kemi Balogun.', ...extra });
    }),
  );
  return resets;
}

async function addTunde(user: ReturnType<typeof userEvent.setup>) {
  await user.click(await screen.findByRole('button', { name: '+ Add Staff' }));
  await user.type(screen.getByLabelText('Full Name'), '  Tunde Bakare ');
  await user.type(screen.getByLabelText('Email'), 'tunde@shop.ng');
  await user.type(screen.getByLabelText('Phone'), '0803');
  await user.click(screen.getByRole('button', { name: 'Save Staff Member' }));
}

describe('temporary password hand-over', () => {
  it('shows a new member’s password once, copies it, and forgets it when done', async () => {
    signIn();
    mockStaff({ temporaryPassword: 'Xk7-mq2-Pz9' });
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await addTunde(user);

    const dialog = (await screen.findByText(/Give this password to/)).closest('[role="dialog"]') as HTMLElement;
    expect(dialog).toHaveTextContent('Give this password to Tunde Bakare: Xk7-mq2-Pz9');
    await user.click(within(dialog).getByRole('button', { name: 'Copy' }));
    expect(await navigator.clipboard.readText()).toBe('Xk7-mq2-Pz9');
    expect(within(dialog).getByRole('button', { name: 'Copied' })).toBeInTheDocument();

    // A stray click beside it must not lose the only sight of the password.
    await user.click(screen.getByTestId('modal-layer'));
    expect(screen.getByText(/Give this password to/)).toBeInTheDocument();

    await user.click(within(dialog).getByRole('button', { name: 'Done' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(screen.queryByText(/Xk7-mq2-Pz9/)).not.toBeInTheDocument();
  });

  it('shows nothing when the password went by mail', async () => {
    signIn();
    mockStaff({});
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await addTunde(user);
    await waitFor(() => expect(screen.queryByLabelText('Full Name')).not.toBeInTheDocument());
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(screen.queryByText(/Give this password to/)).not.toBeInTheDocument();
  });

  it('a reset the service makes asks for a password of its own and shows it', async () => {
    signIn();
    const resets = mockStaff({ temporaryPassword: 'Fresh-4u-now' });
    const user = userEvent.setup();
    render(<StaffManagementScreen tabId="staff_management" />);
    await user.click(await screen.findByRole('button', { name: 'Reset Password' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Make One for Me' }));
    const dialog = (await screen.findByText(/Give this password to/)).closest('[role="dialog"]');
    expect(dialog).toHaveTextContent('Give this password to Kemi Balogun: Fresh-4u-now');
    expect(resets).toEqual([{ newPassword: '' }]);
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
  });
});
