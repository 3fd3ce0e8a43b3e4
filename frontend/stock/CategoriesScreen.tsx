import { useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { usePagedResource } from '../core/offline/usePagedResource';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { CategoriesApi } from './CategoriesApi';
import { CategoryFormDialog, type CategoryDialogState } from './CategoryFormDialog';
import { failureText } from '../core/api/failureText';
import type { BusinessCategory } from './StockItem';

/** The business's own item categories; the service searches them, so rows and pager agree. */
export function CategoriesScreen(_props: PageProps) {
  const { hasPermission } = useAccessControl();
  const canManage = hasPermission('manage_inventory');
  const [search, setSearch] = useState('');
  const list = usePagedResource<BusinessCategory, { search: string }>({
    filters: { search },
    load: (query) => CategoriesApi.getBusinessCategories(query),
    failureMessage: 'Failed to load categories.',
  });
  const [dialog, setDialog] = useState<CategoryDialogState>({ open: false });
  const [deleting, setDeleting] = useState<BusinessCategory | null>(null);

  const confirmDelete = async () => {
    if (!deleting) return;
    try {
      await CategoriesApi.deleteBusinessCategory(deleting._id);
      ToastCenter.success('Category deleted.');
      list.reload();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to delete category.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Category Management</h1>
        <div className="page-actions">
          <input
            aria-label="Search categories"
            className="input"
            type="search"
            placeholder="Search categories…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => setDialog({ open: true, editing: null })}>
              + Add Category
            </button>
          )}
        </div>
      </div>

      <div className="panel">
        {list.loading ? (
          <p className="muted">Loading…</p>
        ) : list.rows.length === 0 ? (
          <p className="muted">No categories found. Add one!</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Name</th>
                <th>Description</th>
                <th>Status</th>
                {canManage && <th style={{ textAlign: 'right' }}>Actions</th>}
              </tr>
            </thead>
            <tbody>
              {list.rows.map((category) => (
                <tr key={category._id}>
                  <td style={{ fontWeight: 600 }}>{category.name}</td>
                  <td>{category.description || '—'}</td>
                  <td>{category.isActive === false ? <Badge tone="warning">Inactive</Badge> : <Badge tone="success">Active</Badge>}</td>
                  {canManage && (
                    <td style={{ textAlign: 'right', whiteSpace: 'nowrap' }}>
                      <button type="button" className="btn btn-sm" onClick={() => setDialog({ open: true, editing: category })}>
                        Edit
                      </button>{' '}
                      <button type="button" className="btn btn-sm btn-destructive" onClick={() => setDeleting(category)}>
                        Delete
                      </button>
                    </td>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <PaginationBar
          meta={list.meta}
          rowsShown={list.rows.length}
          onPageChange={list.setPage}
          onLimitChange={list.setLimit}
          itemWord="categories"
        />
      </div>

      <CategoryFormDialog state={dialog} onClose={() => setDialog({ open: false })} onSaved={list.reload} />
      <DeleteConfirmDialog
        open={deleting !== null}
        onClose={() => setDeleting(null)}
        onConfirm={confirmDelete}
        title="Delete category"
        message={`Delete "${deleting?.name ?? ''}"? Items using this category will be uncategorized.`}
      />
    </div>
  );
}
