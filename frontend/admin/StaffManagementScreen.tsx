import { useState } from 'react';
import { failureText } from '../core/api/failureText';
import { ToastCenter } from '../core/toast/ToastCenter';
import { DataTable, type TableColumn } from '../core/widgets/DataTable';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import type { PageProps } from '../core/workspace/pageTypes';
import './admin.css';
import { loadBranches, loadStaff } from './adminLists';
import { ResetPasswordDialog } from './ResetPasswordDialog';
import { TemporaryPasswordDialog } from './TemporaryPasswordDialog';
import type { TemporaryPassword } from './temporaryPassword';
import { StaffApi } from './StaffApi';
import { StaffFormDialog, type StaffDialogState } from './StaffFormDialog';
import { StaffStatusBadge } from './StaffStatusBadge';
import { branchColumn, isActive, roleLabel, type StaffMember } from './staffRecords';
import { useLoadedList } from './useLoadedList';

export function StaffManagementScreen(_props: PageProps) {
  const staff = useLoadedList(loadStaff, 'Failed to load staff.');
  // Only for the branch column and selector: without them the column shows "—".
  const { rows: branches } = useLoadedList(loadBranches);
  const [dialog, setDialog] = useState<StaffDialogState>({ open: false });
  const [resetting, setResetting] = useState<StaffMember | null>(null);
  const [removing, setRemoving] = useState<StaffMember | null>(null);
  const [handOver, setHandOver] = useState<TemporaryPassword | null>(null);

  const toggleAccess = async (member: StaffMember) => {
    const name = member.name ?? '';
    try {
      if (isActive(member)) {
        await StaffApi.disableStaff(member._id);
        ToastCenter.success(`${name}'s access disabled.`);
      } else {
        await StaffApi.enableStaff(member._id);
        ToastCenter.success(`${name}'s access enabled.`);
      }
      void staff.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to update staff access.'));
    }
  };

  const confirmRemove = async () => {
    if (!removing) return;
    try {
      await StaffApi.deleteStaff(removing._id);
      ToastCenter.success('Staff member removed.');
      void staff.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to remove staff member.'));
      throw failure;
    }
  };

  const columns: TableColumn<StaffMember>[] = [
    { title: 'Name', cell: (member) => <strong>{member.name}</strong> },
    { title: 'Email', cell: (member) => member.email },
    { title: 'Phone', cell: (member) => member.phone || '—' },
    { title: 'Role', cell: (member) => roleLabel(member.role) },
    { title: 'Branch', cell: (member) => branchColumn(member, branches) },
    { title: 'Status', cell: (member) => <StaffStatusBadge member={member} /> },
    {
      title: 'Actions',
      className: 'admin-actions',
      cell: (member) => (
        <>
          <button type="button" className="btn btn-sm" onClick={() => setDialog({ open: true, editing: member })}>
            Edit
          </button>
          <button type="button" className="btn btn-sm" onClick={() => setResetting(member)}>
            Reset Password
          </button>
          <button type="button" className="btn btn-sm" onClick={() => void toggleAccess(member)}>
            {isActive(member) ? 'Disable' : 'Enable'}
          </button>
          <button type="button" className="btn btn-sm btn-destructive" onClick={() => setRemoving(member)}>
            Delete
          </button>
        </>
      ),
    },
  ];

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Staff Management</h1>
        <div className="page-actions">
          <button type="button" className="btn btn-primary" onClick={() => setDialog({ open: true, editing: null })}>
            + Add Staff
          </button>
        </div>
      </div>
      <div className="panel">
        <DataTable
          columns={columns}
          rows={staff.rows}
          rowKey={(member) => member._id}
          loading={staff.loading}
          emptyText="No staff members yet. Add one!"
        />
      </div>
      {/* Drawn anew for each opening, so the form always starts from the record chosen. */}
      <StaffFormDialog
        key={dialog.open ? (dialog.editing?._id ?? 'new') : 'closed'}
        state={dialog}
        branches={branches}
        onClose={() => setDialog({ open: false })}
        onSaved={(made) => {
          setDialog({ open: false });
          setHandOver(made);
          void staff.reload();
        }}
      />
      <ResetPasswordDialog member={resetting} onClose={() => setResetting(null)} onMade={setHandOver} />
      <TemporaryPasswordDialog shown={handOver} onClose={() => setHandOver(null)} />
      <DeleteConfirmDialog
        open={removing !== null}
        onClose={() => setRemoving(null)}
        onConfirm={confirmRemove}
        title="Delete staff member"
        message={`Remove "${removing?.name ?? ''}" from your team? This cannot be undone.`}
      />
    </div>
  );
}
