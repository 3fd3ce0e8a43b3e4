import { useState, type FormEvent } from 'react';
import { failureText } from '../core/api/failureText';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import { PasswordInput } from '../core/screens/PasswordInput';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { StaffApi } from './StaffApi';
import { temporaryPasswordIn, type TemporaryPassword } from './temporaryPassword';
import { EMPTY_STAFF_FORM, StaffRoleChoices, memberBranchId, type StaffForm, type StaffMember } from './staffRecords';

export type StaffDialogState = { open: false } | { open: true; editing: StaffMember | null };

function formOf(member: StaffMember | null): StaffForm {
  if (!member) return { ...EMPTY_STAFF_FORM };
  return {
    name: member.name ?? '',
    email: member.email ?? '',
    phone: member.phone ?? '',
    password: '',
    role: member.role || EMPTY_STAFF_FORM.role,
    branchId: memberBranchId(member),
  };
}

interface StaffFormDialogProps {
  state: StaffDialogState;
  branches: readonly BranchRef[];
  onClose: () => void;
  /** With the temporary password to hand over, when the service made one and has no mail server. */
  onSaved: (handOver: TemporaryPassword | null) => void;
}

/** Adds a member (blank password: the service makes one and mails it) or edits one (never a password). */
export function StaffFormDialog({ state, branches, onClose, onSaved }: StaffFormDialogProps) {
  const editing = state.open ? state.editing : null;
  const [form, setForm] = useState<StaffForm>(() => formOf(editing));
  const [saving, setSaving] = useState(false);


  const set = (field: keyof StaffForm) => (value: string) => setForm((f) => ({ ...f, [field]: value }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSaving(true);
    try {
      let handOver: TemporaryPassword | null = null;
      if (editing) {
        const { password: _unsent, ...changes } = form;
        await StaffApi.updateStaff(editing._id, changes);
        ToastCenter.success('Staff member updated.');
      } else {
        handOver = temporaryPasswordIn(await StaffApi.createStaff(form), form.name.trim());
        ToastCenter.success('Staff member added.');
      }
      onSaved(handOver);
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save staff member.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog open={state.open} onClose={onClose} width={420} title={editing ? 'Edit Staff Member' : 'Add New Staff Member'}>
      <form className="admin-form" onSubmit={submit}>
        <label className="field">
          <span>Full Name</span>
          <input className="input" required value={form.name} onChange={(e) => set('name')(e.target.value)} />
        </label>
        <label className="field">
          <span>Email</span>
          <input
            className="input"
            type="email"
            required
            readOnly={editing !== null}
            value={form.email}
            onChange={(e) => set('email')(e.target.value)}
          />
        </label>
        <label className="field">
          <span>Phone</span>
          <input className="input" required value={form.phone} onChange={(e) => set('phone')(e.target.value)} />
        </label>
        {!editing && (
          <label className="field" htmlFor="staff-password">
            <span>Password (leave blank to auto-generate)</span>
            <PasswordInput id="staff-password" value={form.password} onChange={set('password')} autoComplete="new-password" />
          </label>
        )}
        <label className="field">
          <span>Role</span>
          <select className="select" value={form.role} onChange={(e) => set('role')(e.target.value)}>
            {StaffRoleChoices.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Branch</span>
          <select className="select" value={form.branchId} onChange={(e) => set('branchId')(e.target.value)}>
            <option value="">All Branches</option>
            {branches.map((b) => (
              <option key={branchIdOf(b)} value={branchIdOf(b)}>
                {branchLabel(b)}
              </option>
            ))}
          </select>
        </label>
        <div className="modal-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Staff Member'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
