import { useCallback, useEffect, useMemo, useReducer } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { PaginationBar } from '../core/widgets/PaginationBar';
import type { PageProps } from '../core/workspace/pageTypes';
import { CatalogApi } from './CatalogApi';
import { catalogBodyOf, catalogPage, catalogPrice, filterCatalog, typeLabel, type CatalogForm } from './catalogItems';
import { catalogReducer, initialCatalogState } from './catalogState';
import './documents.css';

export function CatalogScreen(_props: PageProps) {
  const canManage = useAccessControl().hasPermission('manage_catalog');
  const [state, dispatch] = useReducer(catalogReducer, initialCatalogState);

  const load = useCallback(async () => {
    dispatch({ type: 'loading' });
    try {
      dispatch({ type: 'loaded', items: await CatalogApi.getCatalogItems() });
    } catch {
      ToastCenter.error('Failed to load catalog.');
      dispatch({ type: 'loaded' });
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const filtered = useMemo(() => filterCatalog(state.items, state.search, state.type), [state.items, state.search, state.type]);
  const { rows, meta } = catalogPage(filtered, state.page, state.size);
  const form = state.form;
  const edit = (changes: Partial<CatalogForm>) => dispatch({ type: 'editForm', changes });

  const save = async () => {
    if (!form) return;
    dispatch({ type: 'saving', saving: true });
    try {
      const body = catalogBodyOf(form.fields);
      if (form.editing) {
        await CatalogApi.updateCatalogItem(form.editing._id, body);
        ToastCenter.success('Catalog item updated.');
      } else {
        await CatalogApi.createCatalogItem(body);
        ToastCenter.success('Catalog item created.');
      }
      dispatch({ type: 'closeForm' });
      void load();
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to save catalog item.'));
      dispatch({ type: 'saving', saving: false });
    }
  };

  const confirmDelete = async () => {
    const item = state.toDelete;
    if (!item) return;
    try {
      await CatalogApi.deleteCatalogItem(item._id);
      ToastCenter.success('Catalog item deleted.');
      void load();
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to delete catalog item.'));
      throw failure;
    }
  };

  return (
    <div className="page">
      <div className="page-header">
        <h1 className="page-title">Catalog</h1>
        <div className="page-actions">
          <select className="select" aria-label="Type" value={state.type} onChange={(e) => dispatch({ type: 'filterType', value: e.target.value })}>
            <option value="">All Types</option>
            <option value="product">Product</option>
            <option value="service">Service</option>
          </select>
          <input
            className="input"
            type="search"
            placeholder="Search catalog…"
            value={state.search}
            onChange={(e) => dispatch({ type: 'search', search: e.target.value })}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" onClick={() => dispatch({ type: 'openForm', item: null })}>
              + Add Item
            </button>
          )}
        </div>
      </div>

      <div className="panel">
        {state.loading ? (
          <div className="muted documents-empty">Loading…</div>
        ) : rows.length === 0 ? (
          <div className="muted documents-empty">No catalog items found. Add one!</div>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Name</th>
                <th>Type</th>
                <th>Unit</th>
                <th className="num">Price</th>
                {canManage && <th>Actions</th>}
              </tr>
            </thead>
            <tbody>
              {rows.map((item) => (
                <tr key={item._id}>
                  <td>
                    <strong>{item.name}</strong>
                    {item.description && <div className="muted documents-small">{item.description}</div>}
                  </td>
                  <td>
                    <Badge tone={item.type === 'service' ? 'info' : 'success'}>{typeLabel(item.type)}</Badge>
                  </td>
                  <td className="muted">{item.unit || '—'}</td>
                  <td className="num">
                    <strong>{catalogPrice(item)}</strong>
                  </td>
                  {canManage && (
                    <td className="documents-actions">
                      <button type="button" className="btn btn-sm" onClick={() => dispatch({ type: 'openForm', item })}>
                        Edit
                      </button>
                      <button type="button" className="btn btn-sm documents-danger" onClick={() => dispatch({ type: 'askDelete', item })}>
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
          meta={meta}
          rowsShown={rows.length}
          itemWord="items"
          onPageChange={(page) => dispatch({ type: 'page', page })}
          onLimitChange={(size) => dispatch({ type: 'size', size })}
        />
      </div>

      <ModalDialog
        open={form !== null}
        width={420}
        title={form?.editing ? 'Edit Catalog Item' : 'Add Catalog Item'}
        footer={
          <>
            <button type="button" className="btn" onClick={() => dispatch({ type: 'closeForm' })}>
              Cancel
            </button>
            <button type="submit" form="catalog-form" className="btn btn-primary" disabled={form?.saving}>
              {form?.saving ? 'Saving…' : 'Save Item'}
            </button>
          </>
        }
      >
        {form && (
          <form
            id="catalog-form"
            className="documents-form"
            onSubmit={(e) => {
              e.preventDefault();
              void save();
            }}
          >
            <label className="field">
              Name
              <input className="input" required value={form.fields.name} onChange={(e) => edit({ name: e.target.value })} />
            </label>
            <label className="field">
              Description (optional)
              <textarea className="input" rows={2} value={form.fields.description} onChange={(e) => edit({ description: e.target.value })} />
            </label>
            <div className="documents-type-choice" role="group" aria-label="Type">
              {(['product', 'service'] as const).map((choice) => (
                <button
                  key={choice}
                  type="button"
                  className={`btn documents-type${form.fields.type === choice ? ' documents-type-active' : ''}`}
                  aria-pressed={form.fields.type === choice}
                  onClick={() => edit({ type: choice })}
                >
                  {typeLabel(choice)}
                </button>
              ))}
            </div>
            <div className="documents-row">
              <label className="field">
                Price
                <input className="input" type="number" required value={form.fields.price} onChange={(e) => edit({ price: e.target.value })} />
              </label>
              <label className="field">
                Unit (e.g. piece, hour)
                <input className="input" value={form.fields.unit} onChange={(e) => edit({ unit: e.target.value })} />
              </label>
              <label className="field">
                Currency
                <input className="input" value={form.fields.currency} onChange={(e) => edit({ currency: e.target.value.toUpperCase() })} />
              </label>
            </div>
          </form>
        )}
      </ModalDialog>

      <DeleteConfirmDialog
        open={state.toDelete !== null}
        title="Delete catalog item"
        message={`Delete "${state.toDelete?.name ?? ''}"? This cannot be undone.`}
        onClose={() => dispatch({ type: 'askDelete', item: null })}
        onConfirm={confirmDelete}
      />
    </div>
  );
}
