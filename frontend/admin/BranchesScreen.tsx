import { useState } from 'react';
import { failureText } from '../core/api/failureText';
import { BranchesApi } from '../core/branches/BranchesApi';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import type { PageProps } from '../core/workspace/pageTypes';
import './admin.css';
import { loadBranches } from './adminLists';
import { BranchFormDialog, type BranchDialogState } from './BranchFormDialog';
import { branchStatus, branchStatusTone, branchTab, type Branch } from './branchRecords';
import { useLoadedList } from './useLoadedList';

export function BranchesScreen(_props: PageProps) {
  const branches = useLoadedList(loadBranches<Branch>, 'Failed to load branches.');
  const openTab = useWorkspaceStore((s) => s.openTab);
  const [dialog, setDialog] = useState<BranchDialogState>({ open: false });
  const [deleting, setDeleting] = useState<Branch | null>(null);
  const open = (branch: Branch) => openTab(...branchTab(branch));

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await BranchesApi.deleteBranch(deleting._id ?? deleting.id ?? '');
      ToastCenter.success('Branch deleted.');
      void branches.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete branch.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Branch Management</h1>
        <div className="page-actions">
          <button type="button" className="btn btn-primary" onClick={() => setDialog({ open: true, editing: null })}>
            + Add Branch
          </button>
        </div>
      </div>
      <div className="panel">
        {branches.loading ? (
          <p className="muted">Loading…</p>
        ) : branches.rows.length === 0 ? (
          <p className="muted">No branches yet. Add one!</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                {['Name', 'Location', 'Phone', 'Email', 'Status'].map((title) => (
                  <th key={title}>{title}</th>
                ))}
                <th className="admin-actions">Actions</th>
              </tr>
            </thead>
            <tbody>
              {branches.rows.map((branch) => (
                <tr key={branch._id ?? branch.id}>
                  <td>
                    <button type="button" className="link-button" onClick={() => open(branch)}>
                      <strong>{branch.branchName}</strong>
                    </button>
                  </td>
                  <td>{branch.location || '—'}</td>
                  <td>{branch.phone || '—'}</td>
                  <td>{branch.email || '—'}</td>
                  <td>
                    <Badge tone={branchStatusTone(branch)}>{branchStatus(branch)}</Badge>
                  </td>
                  <td className="admin-actions">
                    <button type="button" className="btn btn-sm" onClick={() => open(branch)}>
                      View Details
                    </button>
                    <button type="button" className="btn btn-sm" onClick={() => setDialog({ open: true, editing: branch })}>
                      Edit
                    </button>
                    <button type="button" className="btn btn-sm btn-destructive" onClick={() => setDeleting(branch)}>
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
      <BranchFormDialog
        key={dialog.open ? (dialog.editing?._id ?? 'new') : 'closed'}
        state={dialog}
        onClose={() => setDialog({ open: false })}
        onSaved={() => {
          setDialog({ open: false });
          void branches.reload();
        }}
      />
      <DeleteConfirmDialog
        open={deleting !== null}
        onClose={() => setDeleting(null)}
        onConfirm={confirmDelete}
        title="Delete branch"
        message={`Delete "${deleting?.branchName ?? ''}"? This cannot be undone.`}
      />
    </div>
  );
}
