import { useState } from 'react';
import { failureText } from '../core/api/failureText';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import type { PageProps } from '../core/workspace/pageTypes';
import './admin.css';
import { loadBranches, loadStaff } from './adminLists';
import { ResetPasswordDialog } from './ResetPasswordDialog';
import { StaffApi } from './StaffApi';
import { StaffFormDialog, type StaffDialogState } from './StaffFormDialog';
import { branchColumn, isActive, roleLabel, type StaffMember } from './staffRecords';
import { useLoadedList } from './useLoadedList';

export function StaffManagementScreen(_props: PageProps) {
  const staff = useLoadedList(loadStaff, 'Failed to load staff.');
  // Only for the branch column and selector: without them the column shows "—".
  const { rows: branches } = useLoadedList(loadBranches);
  const [dialog, setDialog] = useState<StaffDialogState>({ open: false });
  const [resetting, setResetting] = useState<StaffMember | null>(null);
  const [removing, setRemoving] = useState<StaffMember | null>(null);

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
        {staff.loading ? (
          <p className="muted">Loading…</p>
        ) : staff.rows.length === 0 ? (
          <p className="muted">No staff members yet. Add one!</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                {['Name', 'Email', 'Phone', 'Role', 'Branch', 'Status'].map((title) => (
                  <th key={title}>{title}</th>
                ))}
                <th className="admin-actions">Actions</th>
              </tr>
            </thead>
            <tbody>
              {staff.rows.map((member) => (
                <tr key={member._id}>
                  <td>
                    <strong>{member.name}</strong>
                  </td>
                  <td>{member.email}</td>
                  <td>{member.phone || '—'}</td>
                  <td>{roleLabel(member.role)}</td>
                  <td>{branchColumn(member, branches)}</td>
                  <td>
                    <Badge tone={isActive(member) ? 'success' : 'warning'}>{member.status || 'active'}</Badge>
                  </td>
                  <td className="admin-actions">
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
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </div>
      {/* Drawn anew for each opening, so the form always starts from the record chosen. */}
      <StaffFormDialog
        key={dialog.open ? (dialog.editing?._id ?? 'new') : 'closed'}
        state={dialog}
        branches={branches}
        onClose={() => setDialog({ open: false })}
        onSaved={() => {
          setDialog({ open: false });
          void staff.reload();
        }}
      />
      <ResetPasswordDialog member={resetting} onClose={() => setResetting(null)} />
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
