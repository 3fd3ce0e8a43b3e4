import { useState, type FormEvent } from 'react';
import { failureText } from '../core/api/failureText';
import { PasswordInput } from '../core/screens/PasswordInput';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { StaffApi } from './StaffApi';
import { temporaryPasswordIn, type TemporaryPassword } from './temporaryPassword';
import type { StaffMember } from './staffRecords';

interface ResetPasswordDialogProps {
  member: StaffMember | null;
  onClose: () => void;
  /** The password the service made, to hand over, when it has no mail server to send it. */
  onMade: (handOver: TemporaryPassword) => void;
}

/**
 * Sets a new password for a member: one typed here (a blank entry sends nothing), or one the
 * service makes and mails, or shows once when it has no mail server.
 */
export function ResetPasswordDialog({ member, onClose, onMade }: ResetPasswordDialogProps) {
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const name = member?.name ?? '';

  const close = () => {
    setPassword('');
    onClose();
  };

  const reset = async (entry: string) => {
    if (!member) return;
    setBusy(true);
    try {
      const handOver = temporaryPasswordIn(await StaffApi.resetStaffPassword(member._id, entry), name);
      ToastCenter.success(`Password reset for ${name}.`);
      close();
      if (handOver) onMade(handOver);
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to reset password.'));
    } finally {
      setBusy(false);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const entry = password.trim();
    if (entry) void reset(entry);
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
          <button type="button" className="btn" disabled={busy} onClick={() => void reset('')}>
            Make One for Me
          </button>
          <button type="submit" className="btn btn-primary" disabled={busy}>
            {busy ? 'Resetting…' : 'Reset Password'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
