import { useState } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import type { TemporaryPassword } from './temporaryPassword';

/**
 * Shows a member's temporary password once. Only "Done" closes it (not a click beside it): once
 * closed, the password cannot be seen again.
 */
export function TemporaryPasswordDialog({ shown, onClose }: { shown: TemporaryPassword | null; onClose: () => void }) {
  const [copied, setCopied] = useState(false);

  const copy = async () => {
    if (!shown) return;
    try {
      await navigator.clipboard.writeText(shown.password);
      setCopied(true);
    } catch {
      setCopied(false);
    }
  };

  const close = () => {
    setCopied(false);
    onClose();
  };

  return (
    <ModalDialog open={shown !== null} width={400} title="Temporary password">
      <div className="admin-form">
        <p>
          Give this password to {shown?.name}: <code className="temporary-password">{shown?.password}</code>
        </p>
        <p className="muted">It is shown only this once. Ask them to change it after signing in.</p>
        <div className="modal-actions">
          <button type="button" className="btn" onClick={() => void copy()}>
            {copied ? 'Copied' : 'Copy'}
          </button>
          <button type="button" className="btn btn-primary" onClick={close}>
            Done
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
