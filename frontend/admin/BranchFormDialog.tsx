import { useState, type FormEvent } from 'react';
import { failureText } from '../core/api/failureText';
import { BranchesApi } from '../core/branches/BranchesApi';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { BranchFields } from './BranchFields';
import { branchFormOf, type Branch, type BranchForm } from './branchRecords';

export type BranchDialogState = { open: false } | { open: true; editing: Branch | null };

export function BranchFormDialog({ state, onClose, onSaved }: { state: BranchDialogState; onClose: () => void; onSaved: () => void }) {
  const editing = state.open ? state.editing : null;
  const [form, setForm] = useState<BranchForm>(() => branchFormOf(editing));
  const [saving, setSaving] = useState(false);


  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSaving(true);
    try {
      if (editing) {
        await BranchesApi.updateBranch(editing._id ?? editing.id ?? '', { ...form });
        ToastCenter.success('Branch updated.');
      } else {
        await BranchesApi.createBranch({ ...form });
        ToastCenter.success('Branch created.');
      }
      onSaved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save branch.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog open={state.open} onClose={onClose} width={420} title={editing ? 'Edit Branch' : 'Add New Branch'}>
      <form className="admin-form" onSubmit={submit}>
        <BranchFields form={form} onChange={setForm} labelled={false} />
        <div className="modal-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Branch'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
