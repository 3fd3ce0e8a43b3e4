import { useId, useState, type FormEvent } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { CategoriesApi, type CategoryFields } from './CategoriesApi';
import { failureText } from '../core/api/failureText';
import type { BusinessCategory } from './StockItem';

export type CategoryDialogState = { open: false } | { open: true; editing: BusinessCategory | null };

export interface CategoryFormDialogProps {
  state: CategoryDialogState;
  onClose: () => void;
  /** Called after the service took the change (the list reloads). */
  onSaved: () => void;
}

function formFor(editing: BusinessCategory | null): CategoryFields {
  if (!editing) return { name: '', description: '', isActive: true };
  return { name: editing.name ?? '', description: editing.description ?? '', isActive: editing.isActive !== false };
}

/** Adds a category, or edits one; a refused save keeps the dialog and what was typed. */
export function CategoryFormDialog({ state, onClose, onSaved }: CategoryFormDialogProps) {
  const formId = useId();
  const editing = state.open ? state.editing : null;
  const [form, setForm] = useState<CategoryFields>(formFor(editing));
  const [saving, setSaving] = useState(false);

  // Every opening starts from the category opened (or an empty form).
  const [openedFor, setOpenedFor] = useState(state);
  if (openedFor !== state) {
    setOpenedFor(state);
    setForm(formFor(editing));
  }

  if (!state.open) return null;

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    try {
      if (editing) {
        await CategoriesApi.updateBusinessCategory(editing._id, form);
        ToastCenter.success('Category updated.');
      } else {
        await CategoriesApi.createBusinessCategory(form);
        ToastCenter.success('Category created.');
      }
      onClose();
      onSaved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save category.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={saving ? undefined : onClose}
      title={editing ? 'Edit Category' : 'Add New Category'}
      width={480}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} disabled={saving}>
            Cancel
          </button>
          <button type="submit" form={formId} className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Category'}
          </button>
        </>
      }
    >
      <form id={formId} onSubmit={save} style={{ display: 'flex', flexDirection: 'column', gap: 14 }}>
        <div className="field">
          <label htmlFor={`${formId}-name`}>Category Name</label>
          <input
            id={`${formId}-name`}
            className="input"
            required
            placeholder="e.g. Beverages"
            value={form.name}
            onChange={(e) => setForm({ ...form, name: e.target.value })}
          />
        </div>
        <div className="field">
          <label htmlFor={`${formId}-description`}>Description (optional)</label>
          <textarea
            id={`${formId}-description`}
            className="input"
            rows={3}
            value={form.description}
            onChange={(e) => setForm({ ...form, description: e.target.value })}
          />
        </div>
        {editing && (
          <label style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
            <input type="checkbox" checked={form.isActive} onChange={(e) => setForm({ ...form, isActive: e.target.checked })} />
            Active
          </label>
        )}
      </form>
    </ModalDialog>
  );
}
