import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useToastStore } from '../core/toast/ToastCenter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { BranchesScreen } from './BranchesScreen';

const toasts = () => useToastStore.getState().toasts.map((t) => t.message);
const branches = [
  { _id: 'b1', branchName: 'Main Branch', location: 'Ikeja', phone: '0801', email: '', status: 'active' },
  { _id: 'b3', branchName: 'Ikeja Branch', location: 'GRA', status: 'suspended' },
];

describe('branches', () => {
  it('lists branches with their status and opens one in its own tab', async () => {
    signIn();
    server.use(http.get(api('/branches'), () => HttpResponse.json({ data: branches })));
    const user = userEvent.setup();
    render(<BranchesScreen tabId="branches" />);
    const [, ikeja] = (await screen.findAllByRole('row')).slice(1);
    expect(within(ikeja).getByText('suspended')).toHaveClass('badge-warning');
    expect(within(ikeja).getAllByText('—')).toHaveLength(2); // phone, email
    await user.click(within(ikeja).getByRole('button', { name: 'View Details' }));
    const workspace = useWorkspaceStore.getState();
    expect(workspace.activeTabId).toBe('branch_detail:b3');
    expect(workspace.openTabs.find((t) => t.id === 'branch_detail:b3')).toMatchObject({
      title: 'Ikeja Branch',
      params: { branchId: 'b3', branchName: 'Ikeja Branch' },
    });
  });

  it('a branch that still holds something stays, with the service’s reason', async () => {
    signIn();
    server.use(
      http.get(api('/branches'), () => HttpResponse.json({ data: branches })),
      http.delete(api('/branches/:id'), () =>
        HttpResponse.json({ message: 'Main Branch still has 3 sales. Move or remove them before deleting the branch.' }, { status: 409 }),
      ),
    );
    const user = userEvent.setup();
    render(<BranchesScreen tabId="branches" />);
    const [main] = (await screen.findAllByRole('row')).slice(1);
    await user.click(within(main).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('Delete "Main Branch"? This cannot be undone.')).toBeInTheDocument();
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toasts()).toContain('Main Branch still has 3 sales. Move or remove them before deleting the branch.'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('adds a branch from the form and reloads the list', async () => {
    signIn();
    let list: Array<Record<string, string | undefined>> = branches.slice(0, 1);
    const created: unknown[] = [];
    server.use(
      http.get(api('/branches'), () => HttpResponse.json({ data: list })),
      http.post(api('/branches'), async ({ request }) => {
        const body = (await request.json()) as Record<string, string>;
        created.push(body);
        list = [...list, { _id: 'b9', status: 'active', phone: '', email: '', ...body }];
        return HttpResponse.json({ data: {} }, { status: 201 });
      }),
    );
    const user = userEvent.setup();
    render(<BranchesScreen tabId="branches" />);
    await user.click(await screen.findByRole('button', { name: '+ Add Branch' }));
    await user.type(screen.getByPlaceholderText('Branch Name'), 'Yaba Branch');
    await user.type(screen.getByPlaceholderText('Location'), 'Yaba');
    await user.click(screen.getByRole('button', { name: 'Save Branch' }));
    expect(await screen.findByText('Yaba Branch')).toBeInTheDocument();
    expect(created).toEqual([{ branchName: 'Yaba Branch', location: 'Yaba', address: '', email: '', phone: '' }]);
    expect(toasts()).toContain('Branch created.');
  });
});
