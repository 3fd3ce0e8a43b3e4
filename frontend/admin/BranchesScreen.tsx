import { useState } from 'react';
import { failureText } from '../core/api/failureText';
import { BranchesApi } from '../core/branches/BranchesApi';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DataTable, type TableColumn } from '../core/widgets/DataTable';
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

  const columns: TableColumn<Branch>[] = [
    {
      title: 'Name',
      cell: (branch) => (
        <button type="button" className="link-button" onClick={() => open(branch)}>
          <strong>{branch.branchName}</strong>
        </button>
      ),
    },
    { title: 'Location', cell: (branch) => branch.location || '—' },
    { title: 'Phone', cell: (branch) => branch.phone || '—' },
    { title: 'Email', cell: (branch) => branch.email || '—' },
    { title: 'Status', cell: (branch) => <Badge tone={branchStatusTone(branch)}>{branchStatus(branch)}</Badge> },
    {
      title: 'Actions',
      className: 'admin-actions',
      cell: (branch) => (
        <>
          <button type="button" className="btn btn-sm" onClick={() => open(branch)}>
            View Details
          </button>
          <button type="button" className="btn btn-sm" onClick={() => setDialog({ open: true, editing: branch })}>
            Edit
          </button>
          <button type="button" className="btn btn-sm btn-destructive" onClick={() => setDeleting(branch)}>
            Delete
          </button>
        </>
      ),
    },
  ];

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
        <DataTable
          columns={columns}
          rows={branches.rows}
          rowKey={(branch, position) => branch._id ?? branch.id ?? position}
          loading={branches.loading}
          emptyText="No branches yet. Add one!"
        />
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
