import { describe, expect, it } from 'vitest';
import { http, HttpResponse } from 'msw';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { api, server } from '../test/server';
import { signIn } from '../test/session';
import { AuditLogsScreen } from './AuditLogsScreen';

const entries = [
  {
    _id: 'a1',
    userId: { name: 'Ada Okafor', email: 'owner@shop.ng' },
    action: 'Deleted branch Yaba',
    module: 'branches',
    branch: { branchName: 'N/A' },
    ipAddress: '102.89.34.17',
    createdAt: '2026-12-01T10:00:00Z',
  },
  { _id: 'a2', action: 'Closed the business day', module: 'system', createdAt: '2026-12-01T22:00:00Z' },
  { _id: 'a3', userId: { name: 'Kemi', email: 'k@shop.ng' }, action: 'Recorded sale', module: 'stock adjustments', branch: { branchName: 'Lekki' }, createdAt: '2026-12-02T09:00:00Z' },
];

function mockAudit() {
  const queries: Record<string, string>[] = [];
  server.use(
    http.get(api('/audit-logs'), ({ request }) => {
      queries.push(Object.fromEntries(new URL(request.url).searchParams));
      return HttpResponse.json({ data: entries, meta: { total: 63, page: 1, lastPage: 4, limit: 20 } });
    }),
  );
  return queries;
}

describe('audit logs', () => {
  it('shows who, what, where and from which address', async () => {
    signIn();
    mockAudit();
    render(<AuditLogsScreen tabId="audit_logs" />);
    const [owner, system, staff] = (await screen.findAllByRole('row')).slice(1).map((row) => within(row).getAllByRole('cell'));
    expect(owner[0]).toHaveTextContent('Ada Okafor' + 'owner@shop.ng');
    expect(owner[2]).toHaveTextContent('Branches');
    expect(within(owner[2]).getByText('Branches')).toHaveClass('badge-info');
    expect(owner[3]).toHaveTextContent(/^—$/); // "N/A" counts as none
    expect(owner[4]).toHaveTextContent('102.89.34.17');
    expect(system[0]).toHaveTextContent(/^System$/);
    expect(system[3]).toHaveTextContent(/^—$/);
    expect(system[4]).toHaveTextContent(/^—$/);
    expect(staff[2]).toHaveTextContent('Stock Adjustments');
    expect(staff[3]).toHaveTextContent('Lekki');
  });

  it('searches once, 300 ms after the last key, from page 1', async () => {
    signIn();
    const queries = mockAudit();
    const user = userEvent.setup();
    render(<AuditLogsScreen tabId="audit_logs" />);
    await screen.findByText('Deleted branch Yaba');
    await user.click(screen.getByRole('button', { name: '4' }));
    await waitFor(() => expect(queries.at(-1)).toEqual({ page: '4', limit: '20' }));
    const before = queries.length;
    // Keys as fast as typing gets: each change restarts the wait.
    const field = screen.getByLabelText('Search by action');
    for (const typed of ['d', 'de', 'del', 'dele', 'delet', 'delete']) fireEvent.change(field, { target: { value: typed } });
    await act(() => new Promise((resolve) => setTimeout(resolve, 250)));
    expect(queries).toHaveLength(before);
    await waitFor(() => expect(queries).toHaveLength(before + 1));
    expect(queries.at(-1)).toEqual({ page: '1', limit: '20', action: 'delete' });
    await act(() => new Promise((resolve) => setTimeout(resolve, 400)));
    expect(queries).toHaveLength(before + 1);
  });

  it('says so when nothing is found', async () => {
    signIn();
    server.use(http.get(api('/audit-logs'), () => HttpResponse.json({ data: [], meta: { total: 0, page: 1, lastPage: 1, limit: 20 } })));
    render(<AuditLogsScreen tabId="audit_logs" />);
    expect(await screen.findByText('No audit activity found.')).toBeInTheDocument();
  });
});
