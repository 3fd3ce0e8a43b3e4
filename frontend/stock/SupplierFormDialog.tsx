import { useEffect, useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { failureText } from '../core/api/failureText';
import { SuppliersApi, type Supplier, type SupplierForm } from './SuppliersApi';

const EMPTY_FORM: SupplierForm = { name: '', category: '', address: '', contactPerson: '', phone: '', email: '' };

/** The form of a supplier being edited (missing texts empty), or an empty one. */
export function supplierFormOf(supplier: Supplier | null): SupplierForm {
  if (!supplier) return { ...EMPTY_FORM };
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    name: text(supplier.name),
    category: text(supplier.category),
    address: text(supplier.address),
    contactPerson: text(supplier.contactPerson),
    phone: text(supplier.phone),
    email: text(supplier.email),
  };
}

const FIELDS: { key: keyof SupplierForm; label: string; type?: string; required?: boolean }[] = [
  { key: 'name', label: 'Supplier Name', required: true },
  { key: 'contactPerson', label: 'Contact Person' },
  { key: 'phone', label: 'Phone Number' },
  { key: 'email', label: 'Email', type: 'email' },
  { key: 'address', label: 'Address' },
  { key: 'category', label: 'Category (e.g. Beverages)' },
];

export type SupplierDialogState = { open: false } | { open: true; editing: Supplier | null };

/** Add or edit one supplier; stays open on a failure so nothing typed is lost. */
export function SupplierFormDialog({ state, onClose, onSaved }: { state: SupplierDialogState; onClose(): void; onSaved(): void }) {
  const editing = state.open ? state.editing : null;
  const [form, setForm] = useState<SupplierForm>(EMPTY_FORM);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (state.open) setForm(supplierFormOf(editing));
  }, [state.open, editing]);

  const save = async () => {
    setSaving(true);
    try {
      if (editing) {
        await SuppliersApi.updateSupplier(editing._id, form);
        ToastCenter.success('Supplier updated.');
      } else {
        await SuppliersApi.createSupplier(form);
        ToastCenter.success('Supplier created.');
      }
      onSaved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save supplier.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog
      open={state.open}
      onClose={onClose}
      title={editing ? 'Edit Supplier' : 'Add New Supplier'}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="supplier-form" className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Supplier'}
          </button>
        </>
      }
    >
      <form
        id="supplier-form"
        className="supplier-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        {FIELDS.map((field) => (
          <label key={field.key} className="field">
            <span>{field.label}</span>
            <input
              className="input"
              type={field.type ?? 'text'}
              required={field.required}
              value={form[field.key]}
              onChange={(e) => setForm({ ...form, [field.key]: e.target.value })}
            />
          </label>
        ))}
      </form>
    </ModalDialog>
  );
}
