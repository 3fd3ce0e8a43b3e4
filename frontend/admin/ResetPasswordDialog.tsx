import { useState, type FormEvent } from 'react';
import { failureText } from '../core/api/failureText';
import { PasswordInput } from '../core/screens/PasswordInput';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { StaffApi } from './StaffApi';
import type { StaffMember } from './staffRecords';

/** Sets a new password for a member; a blank entry sends nothing. */
export function ResetPasswordDialog({ member, onClose }: { member: StaffMember | null; onClose: () => void }) {
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const name = member?.name ?? '';

  const close = () => {
    setPassword('');
    onClose();
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const entry = password.trim();
    if (!member || !entry) return;
    setBusy(true);
    try {
      await StaffApi.resetStaffPassword(member._id, entry);
      ToastCenter.success(`Password reset for ${name}.`);
      close();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to reset password.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <ModalDialog open={member !== null} onClose={close} width={360} title={`Reset Password — ${name}`}>
      <form className="admin-form" onSubmit={submit}>
        <label className="field" htmlFor="reset-password">
          <span>New password</span>
          <PasswordInput id="reset-password" value={password} onChange={setPassword} required autoComplete="new-password" />
        </label>
        <div className="modal-actions">
          <button type="button" className="btn" onClick={close}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={busy}>
            {busy ? 'Resetting…' : 'Reset Password'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
